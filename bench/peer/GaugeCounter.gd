extends Node
# The same object as Gauge.gd done the peer engine's fastest way: no timer and no
# routine, but a counter of elapsed time in _process that lowers the level once
# 0.001 s have passed, as the timer would fire at the next frame.

var level = 1.0
var counter = 0
var text = ""
var waited = 0.0

func _process(delta):
	waited += delta
	if waited >= 0.001:
		waited = 0.0
		level = max(level - 0.0002, 0.0)
	counter += 1
	text = str(counter)
