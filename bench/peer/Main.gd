extends Node
# Makes PEER_OBJECTS gauges (1,000 unless told), runs 600 frames and prints the
# time they took, measured from the first frame's start like PeerBench.cpp.
# PEER_VARIANT=counter makes them of GaugeCounter.gd (the engine's fastest way)
# instead of Gauge.gd (a routine waiting on a timer, the usual idiom).

const FRAMES = 600
const Gauge = preload("res://Gauge.gd")
const GaugeCounter = preload("res://GaugeCounter.gd")

var objects = 1000
var frames = 0
var started = 0

func _ready():
	var wanted = OS.get_environment("PEER_OBJECTS")
	if wanted != "":
		objects = int(wanted)
	var script = GaugeCounter if OS.get_environment("PEER_VARIANT") == "counter" else Gauge
	for i in range(objects):
		var gauge = Node.new()
		gauge.set_script(script)
		add_child(gauge)
	started = OS.get_ticks_usec()

func _process(_delta):
	frames += 1
	if frames == FRAMES:
		var us = OS.get_ticks_usec() - started
		print("peer objects=%d frames=%d frame_us=%.2f" % [objects, FRAMES, us / float(FRAMES)])
		get_tree().quit()
