extends Node
# One object of the workload: a routine that waits 0.001 s and lowers a level by
# 0.0002 down to 0, and a per-frame update that counts and writes the count as text.

var level = 1.0
var counter = 0
var text = ""

func _ready():
	drain()

func drain():
	while true:
		yield(get_tree().create_timer(0.001), "timeout")
		level = max(level - 0.0002, 0.0)

func _process(_delta):
	counter += 1
	text = str(counter)
