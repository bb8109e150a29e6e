"""Writes every model of the game as a .glb file, one function per model.

Run headless:  blender -b --factory-startup --python tools/models/make.py -- OUTDIR [NAME...]
With names, only those models are written. See tools/models/README.md.
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from shapes import Model, door_panel, gable_roof, keyframes, leg, material, reset, wheel  # noqa: E402

MODELS = {}


def model(fn):
    MODELS[fn.__name__] = fn
    return fn


# One palette for the whole world: muted, sun-bleached colours.
def paint_red():
    return material("CarPaint", (0.62, 0.12, 0.08), roughness=0.45)


def paint_rust():
    return material("RustPaint", (0.48, 0.36, 0.22), roughness=0.9)


def glass():
    return material("Glass", (0.18, 0.26, 0.32), roughness=0.1, metallic=0.3)


def rubber():
    return material("Rubber", (0.07, 0.07, 0.07), roughness=0.95)


def steel():
    return material("Steel", (0.62, 0.63, 0.65), roughness=0.35, metallic=0.8)


def dark():
    return material("DarkTrim", (0.12, 0.12, 0.13), roughness=0.7)


def wood():
    return material("Wood", (0.45, 0.3, 0.17))


def wood_dark():
    return material("WoodDark", (0.3, 0.19, 0.1))


def plaster():
    return material("Plaster", (0.86, 0.82, 0.72))


def roof_tile():
    return material("RoofTile", (0.5, 0.18, 0.12))


def stone():
    return material("Stone", (0.5, 0.49, 0.46), roughness=0.95)


def leaf():
    return material("Leaf", (0.24, 0.42, 0.16))


def skin_tone():
    return material("Skin", (0.78, 0.56, 0.4))


# --- The car ---------------------------------------------------------------------
# The car's parts sit where the scenes place their objects: body at the car's
# origin, wheels at (+-0.95, -0.1, +-1.3) with radius 0.35, doors at (+-0.93, 0.3, 0.1).

def car_body_into(node, paint):
    """The lower body with arches over the wheels, lamps and a grille."""
    node.box((0, 0.1, 0), (1.76, 0.7, 1.7), paint)                # between the wheels
    for z in (-1.9, 1.9):
        node.box((0, 0.1, z), (1.76, 0.7, 0.4), paint)            # nose and tail
    for z in (-1.3, 1.3):
        node.box((0, 0.36, z), (1.76, 0.18, 0.9), paint)          # over the wheels
        node.box((0, 0.0, z), (1.2, 0.55, 0.9), dark())           # wheel wells
        for x in (-0.95, 0.95):
            node.box((x, 0.28, z), (0.36, 0.05, 0.92), dark())    # mudguard lips
    node.box((0, -0.3, 0), (1.3, 0.15, 4.0), dark())              # floor pan
    for x in (-0.6, 0.6):
        node.box((x, 0.2, 2.105), (0.32, 0.16, 0.02), material("Lamp", (1.0, 0.95, 0.75), emission=(0.3, 0.28, 0.2)))
        node.box((x, 0.25, -2.105), (0.3, 0.12, 0.02), material("TailLamp", (0.8, 0.05, 0.05), emission=(0.25, 0.0, 0.0)))
    node.box((0, 0.12, 2.105), (0.6, 0.18, 0.02), dark())         # grille
    return node


def car_cabin_into(node, paint):
    """Cabin on the body: slanted screen pillars, glass all round, a flat roof."""
    node.hull([(-0.78, -0.3, -1.0), (0.78, -0.3, -1.0), (-0.78, -0.3, 1.0), (0.78, -0.3, 1.0),
               (-0.72, 0.3, -0.85), (0.72, 0.3, -0.85), (-0.72, 0.3, 0.35), (0.72, 0.3, 0.35)], paint)
    for x in (-0.765, 0.765):
        node.box((x, 0.02, -0.3), (0.02, 0.36, 1.1), glass())
    node.box((0, 0.02, -0.93), (1.3, 0.36, 0.02), glass())
    node.box((0, 0.0, 0.69), (1.3, 0.4, 0.02), glass(), rot=(-40, 0, 0))
    return node


def car_wheel_into(node, at=(0, 0, 0)):
    """Axle along y, as the scenes' wheel objects stand (turned 90 degrees about z)."""
    return wheel(node, at, 0.35, 0.3, rubber(), steel(), axis="y")


def car_door_into(node, paint):
    return door_panel(node, (0.08, 0.8, 1.1), paint, glass(), paint, along="z")


DOOR_SWING, DOOR_SECONDS, DOOR_HINGE = 65.0, 0.5, 0.55


def door_swing_clips(door):
    """"OpenLeft", "CloseLeft", "OpenRight", "CloseRight": the door turns about its
    front edge (the hinge, 0.55 m ahead of its centre), its back edge swinging out
    to its own side. The door node is the model's top node, so its keys move the
    door object itself."""
    def pose(angle):
        a = math.radians(angle)  # a turn about +y carries +z towards +x
        return (0, angle, 0), (-DOOR_HINGE * math.sin(a), 0, DOOR_HINGE - DOOR_HINGE * math.cos(a))
    for side, sign in (("Left", 1), ("Right", -1)):
        steps = 5
        opening = [(DOOR_SECONDS * i / steps, *pose(sign * DOOR_SWING * math.sin(math.pi / 2 * i / steps)))
                   for i in range(steps + 1)]
        closing = [(DOOR_SECONDS * i / steps, *pose(sign * DOOR_SWING * math.cos(math.pi / 2 * i / steps)))
                   for i in range(steps + 1)]
        # The last clip made is the one the file's rest pose is taken from: an
        # opening, which starts closed.
        keyframes(door, "Close" + side, closing)
        keyframes(door, "Open" + side, opening)


def _car(name, paint, starter):
    m = Model(name)
    root = m.node(name)
    car_body_into(m.node("Body", root), paint)
    car_cabin_into(m.node("Cabin", root, (0, 0.75, -0.3)), paint)
    for wname, x, z in (("WheelFrontLeft", -0.95, 1.3), ("WheelFrontRight", 0.95, 1.3),
                        ("WheelRearLeft", -0.95, -1.3), ("WheelRearRight", 0.95, -1.3)):
        w = m.node(wname, root, (x, -0.1, z))
        wheel(w, (0, 0, 0), 0.35, 0.3, rubber(), steel(), axis="x")
    for dname, x in (("DoorLeft", -0.93), ("DoorRight", 0.93)):
        car_door_into(m.node(dname, root, (x, 0.3, 0.1)), paint)
    m.node("Bonnet", root, (0, 0.47, 1.2)).box((0, 0, 0), (1.7, 0.06, 0.8), paint)
    m.node("BootLid", root, (0, 0.47, -1.65)).box((0, 0, -0.05), (1.7, 0.06, 0.7), paint)
    if not starter:
        m.node("FrontBumper", root, (0, -0.15, 2.15)).box((0, 0, 0), (1.8, 0.25, 0.2), steel())
        m.node("RearBumper", root, (0, -0.15, -2.15)).box((0, 0, 0), (1.8, 0.25, 0.2), steel())
    return m


@model
def car():
    """The drivable car whole, every part a node of its own (wheels' axles along x)."""
    return _car("Car", paint_red(), starter=False)


@model
def car_body():
    m = Model("CarBody")
    car_body_into(m.node("Body"), paint_red())
    return m


@model
def car_cabin():
    m = Model("CarCabin")
    car_cabin_into(m.node("Cabin"), paint_red())
    return m


@model
def car_door():
    m = Model("CarDoor")
    door = car_door_into(m.node("Door"), paint_red())
    m.build()
    door_swing_clips(door)
    return m


@model
def starter_body():
    """The wreck in the yard: the same body, faded and rusty."""
    m = Model("StarterBody")
    car_body_into(m.node("Body"), paint_rust())
    return m


@model
def starter_cabin():
    m = Model("StarterCabin")
    car_cabin_into(m.node("Cabin"), paint_rust())
    return m


@model
def starter_door():
    """A loose door panel and the door it becomes on the starter car."""
    m = Model("StarterDoor")
    door = car_door_into(m.node("Door"), paint_rust())
    m.build()
    door_swing_clips(door)
    return m


@model
def wheel_part():
    """A car wheel, loose or on a wheel object turned 90 degrees about z; axle along y."""
    m = Model("Wheel")
    car_wheel_into(m.node("Wheel"))
    return m


@model
def wheel_fitted():
    """A wheel on the starter car's fitting places, which stand unturned; axle along x."""
    m = Model("WheelFitted")
    wheel(m.node("Wheel"), (0, 0, 0), 0.35, 0.3, rubber(), steel(), axis="x")
    return m


@model
def bonnet():
    m = Model("Bonnet")
    n = m.node("Bonnet")
    n.box((0, 0, 0), (1.7, 0.06, 0.8), paint_rust())
    n.box((0, 0.035, 0), (0.08, 0.02, 0.7), dark())
    return m


@model
def boot_lid():
    m = Model("BootLid")
    n = m.node("BootLid")
    # 0.7 m from the tail forward, leaving a hand's gap before the cabin's back.
    n.box((0, 0, -0.05), (1.7, 0.06, 0.7), paint_rust())
    n.box((0, 0.035, -0.3), (0.3, 0.02, 0.06), steel())
    return m


@model
def windscreen():
    m = Model("Windscreen")
    n = m.node("Windscreen")
    n.box((0, 0, 0), (1.4, 0.5, 0.03), glass())
    for y in (-0.27, 0.27):
        n.box((0, y, 0), (1.5, 0.06, 0.05), rubber())
    for x in (-0.72, 0.72):
        n.box((x, 0, 0), (0.06, 0.6, 0.05), rubber())
    return m


@model
def bumper():
    m = Model("Bumper")
    n = m.node("Bumper")
    n.box((0, 0.02, 0), (1.8, 0.18, 0.16), steel())
    n.box((0, -0.09, 0), (1.7, 0.07, 0.2), rubber())
    for x in (-0.75, 0.75):
        n.box((x, 0, 0.09), (0.12, 0.2, 0.04), rubber())
    return m


@model
def battery():
    m = Model("Battery")
    n = m.node("Battery")
    n.box((0, -0.015, 0), (0.35, 0.22, 0.25), dark())
    n.box((0, 0.1, 0), (0.33, 0.03, 0.23), material("BatteryTop", (0.2, 0.35, 0.6)))
    n.cylinder((-0.11, 0.115, 0.05), 0.025, 0.04, material("Terminal+", (0.8, 0.1, 0.1)), segments=6)
    n.cylinder((0.11, 0.115, 0.05), 0.025, 0.04, rubber(), segments=6)
    return m


@model
def steering_wheel():
    """Rim in eight straight pieces, three spokes and a hub; its axis along y."""
    m = Model("SteeringWheel")
    n = m.node("SteeringWheel")
    r = 0.18
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        n.box((r * math.cos(a), 0, r * math.sin(a)), (0.03, 0.035, 0.15), rubber(), rot=(0, -math.degrees(a), 0))
    for a in (90, 210, 330):
        t = math.radians(a)
        n.box((r / 2 * math.cos(t), 0, r / 2 * math.sin(t)), (r, 0.02, 0.03), steel(), rot=(0, -a, 0))
    n.cylinder((0, 0, 0), 0.05, 0.05, dark(), segments=8)
    return m


@model
def trunk():
    """The inside of the boot: a dark tray."""
    m = Model("Trunk")
    n = m.node("Trunk")
    n.box((0, -0.18, 0), (1.5, 0.04, 0.7), dark())
    for x in (-0.73, 0.73):
        n.box((x, 0, 0), (0.04, 0.4, 0.7), dark())
    for z in (-0.33, 0.33):
        n.box((0, 0, z), (1.5, 0.4, 0.04), dark())
    return m


# --- Things to carry -------------------------------------------------------------

def _can(name, body, cap):
    """A jerry can of 0.3 x 0.4 x 0.15 with a handle and a spout."""
    m = Model(name)
    n = m.node(name)
    n.box((0, -0.03, 0), (0.3, 0.34, 0.15), body)
    n.box((0, -0.03, 0.0), (0.22, 0.26, 0.16), material(name + "Panel", tuple(c * 0.8 for c in body.diffuse_color[:3])))
    n.box((-0.04, 0.16, 0), (0.14, 0.04, 0.05), body)
    n.box((-0.04, 0.18, 0), (0.14, 0.02, 0.03), dark())
    n.cylinder((0.1, 0.17, 0), 0.025, 0.08, cap, segments=6, rot=(0, 0, -30))
    return m


def _can_colour(name, rgb):
    m = material(name, rgb, roughness=0.55)
    m.diffuse_color = (*rgb, 1)
    return m


@model
def gasoline_can():
    return _can("GasolineCan", _can_colour("Gasoline", (0.75, 0.1, 0.08)), dark())


@model
def coolant_can():
    return _can("CoolantCan", _can_colour("Coolant", (0.1, 0.5, 0.75)), material("White", (0.9, 0.9, 0.9)))


@model
def oil_can():
    return _can("OilCan", _can_colour("Oil", (0.9, 0.68, 0.1)), dark())


@model
def water_bottle():
    """0.1 x 0.3 x 0.1, standing on its own centre."""
    m = Model("WaterBottle")
    n = m.node("WaterBottle")
    water = material("BottleWater", (0.55, 0.78, 0.95), roughness=0.15, alpha=0.75)
    n.cylinder((0, -0.03, 0), 0.05, 0.24, water, segments=8)
    n.cylinder((0, 0.11, 0), 0.05, 0.04, water, segments=8, radius2=0.02)
    n.cylinder((0, 0.14, 0), 0.018, 0.02, material("BottleCap", (0.1, 0.3, 0.8)), segments=6)
    n.cylinder((0, -0.03, 0), 0.052, 0.08, material("BottleLabel", (0.2, 0.55, 0.85)), segments=8)
    return m


@model
def camp_kit():
    """A rolled tent and a bedroll strapped together, 0.8 x 0.4 x 0.6."""
    m = Model("Camp")
    n = m.node("Camp")
    tent = material("TentCloth", (0.3, 0.45, 0.25))
    n.cylinder((0, -0.05, -0.12), 0.15, 0.8, tent, axis="x", segments=8)
    n.cylinder((0, -0.08, 0.16), 0.12, 0.74, material("Bedroll", (0.55, 0.35, 0.2)), axis="x", segments=8)
    for x in (-0.25, 0.25):
        n.box((x, -0.06, 0.02), (0.04, 0.32, 0.58), dark())
    n.box((0, 0.16, 0), (0.04, 0.08, 0.3), dark())
    return m


@model
def cash_note():
    """A bundle of notes, 0.4 x 0.04 x 0.2."""
    m = Model("CashNote")
    n = m.node("CashNote")
    n.box((0, 0, 0), (0.4, 0.04, 0.2), material("Note", (0.45, 0.65, 0.4)))
    n.box((0, 0, 0), (0.06, 0.045, 0.205), material("NoteBand", (0.85, 0.8, 0.55)))
    n.box((0.12, 0.021, 0), (0.08, 0.002, 0.1), material("NoteInk", (0.25, 0.45, 0.25)))
    return m


@model
def cash_bag():
    """A tied sack of money, 0.5 x 0.4 x 0.3."""
    m = Model("CashBag")
    n = m.node("CashBag")
    sack = material("Sack", (0.7, 0.58, 0.38))
    n.ball((0, -0.06, 0), (0.5, 0.3, 0.3), sack, subdivisions=1)
    n.cylinder((0, 0.11, 0), 0.05, 0.08, sack, segments=6, radius2=0.03)
    n.cylinder((0, 0.09, 0), 0.055, 0.02, dark(), segments=6)
    n.box((0, -0.05, -0.151), (0.12, 0.12, 0.01), material("NoteInk", (0.25, 0.45, 0.25)))
    return m


@model
def phone():
    m = Model("Phone")
    n = m.node("Phone")
    n.box((0, 0, 0), (0.07, 0.14, 0.01), dark())
    n.box((0, 0.005, -0.0055), (0.062, 0.12, 0.001), material("Screen", (0.15, 0.3, 0.4), emission=(0.05, 0.1, 0.15)))
    return m


# --- Weapons (view models, pointing along +z) ------------------------------------

@model
def knife():
    m = Model("Knife")
    n = m.node("Knife")
    n.box((0, 0, 0.07), (0.008, 0.03, 0.16), steel())
    n.hull([(-0.004, 0.015, 0.15), (0.004, 0.015, 0.15), (-0.004, -0.015, 0.15), (0.004, -0.015, 0.15),
            (0, 0.01, 0.19), (0, 0.0, 0.19)], steel())
    n.box((0, 0, -0.01), (0.03, 0.045, 0.015), dark())
    n.box((0, 0, -0.08), (0.025, 0.03, 0.13), wood_dark())
    return m


@model
def bow():
    """Two bent limbs and a string, 1 m from tip to tip along y."""
    m = Model("Bow")
    n = m.node("Bow")
    n.box((0, 0, 0), (0.04, 0.16, 0.05), wood_dark())
    for s in (-1, 1):
        for i, (y, z, a) in enumerate(((0.16, -0.01, 8), (0.3, -0.04, 18), (0.43, -0.09, 30))):
            n.box((0, s * y, z), (0.03, 0.15, 0.03), wood(), rot=(s * a, 0, 0))
    n.box((0, 0, -0.12), (0.004, 0.96, 0.004), material("BowString", (0.9, 0.88, 0.8)))
    return m


@model
def shotgun():
    m = Model("Shotgun")
    n = m.node("Shotgun")
    for x in (-0.017, 0.017):
        n.cylinder((x, 0.02, 0.2), 0.016, 0.5, dark(), axis="z", segments=6)
    n.box((0, 0.0, -0.08), (0.06, 0.08, 0.14), steel())
    n.box((0, -0.02, 0.12), (0.05, 0.03, 0.2), wood())
    n.hull([(-0.025, 0.02, -0.15), (0.025, 0.02, -0.15), (-0.025, -0.03, -0.15), (0.025, -0.03, -0.15),
            (-0.03, 0.01, -0.4), (0.03, 0.01, -0.4), (-0.03, -0.1, -0.4), (0.03, -0.1, -0.4)], wood())
    n.box((0, -0.05, -0.1), (0.01, 0.04, 0.03), steel())
    return m


@model
def hammer():
    m = Model("Hammer")
    n = m.node("Hammer")
    n.box((0, 0, -0.03), (0.03, 0.03, 0.3), wood())
    n.box((0, 0, 0.14), (0.12, 0.05, 0.05), steel())
    n.box((-0.07, 0.0, 0.14), (0.03, 0.04, 0.04), steel())
    return m


@model
def arrow():
    m = Model("Arrow")
    n = m.node("Arrow")
    n.cylinder((0, 0, 0), 0.005, 0.7, wood(), axis="z", segments=5)
    n.cylinder((0, 0, 0.37), 0.015, 0.05, steel(), axis="z", segments=4, radius2=0.0)
    feather = material("Feather", (0.85, 0.2, 0.15))
    n.box((0, 0.012, -0.31), (0.002, 0.025, 0.08), feather)
    n.box((0.011, -0.006, -0.31), (0.002, 0.025, 0.08), feather, rot=(0, 0, 120))
    n.box((-0.011, -0.006, -0.31), (0.002, 0.025, 0.08), feather, rot=(0, 0, -120))
    return m


# --- Buildings and yard ----------------------------------------------------------

def _window(node, at, size, facing):
    """A window on a wall facing +-x or +-z: frame and dark glass, proud of the wall."""
    w, h = size
    x, y, z = at
    frame = wood_dark()
    if facing in ("x", "-x"):
        node.box((x, y, z), (0.06, h + 0.12, w + 0.12), frame)
        node.box((x + (0.02 if facing == "x" else -0.02), y, z), (0.04, h, w), glass())
    else:
        node.box((x, y, z), (w + 0.12, h + 0.12, 0.06), frame)
        node.box((x, y, z + (0.02 if facing == "z" else -0.02)), (w, h, 0.04), glass())


@model
def house():
    """The farmhouse around the start, at the house's origin: 12 x 10 floor, 3 m walls,
    the door opening in the east wall at z -1..1, a gabled roof."""
    m = Model("House")
    n = m.node("House")
    n.box((0, 0.05, 0), (12, 0.1, 10), wood())
    wall = plaster()
    n.box((-6, 1.5, 0), (0.2, 3, 10), wall)
    n.box((0, 1.5, 5), (12, 3, 0.2), wall)
    n.box((0, 1.5, -5), (12, 3, 0.2), wall)
    n.box((6, 1.5, 3), (0.2, 3, 4), wall)
    n.box((6, 1.5, -3), (0.2, 3, 4), wall)
    n.box((6, 2.75, 0), (0.2, 0.5, 2), wall)
    for z in (-5.11, 5.11):
        for x in (-3, 3):
            _window(n, (x, 1.6, z), (1.4, 1.1), "z" if z > 0 else "-z")
    _window(n, (-6.11, 1.6, -2), (1.4, 1.1), "-x")
    _window(n, (6.11, 1.6, 3), (1.2, 1.1), "x")
    n.box((0, 0.15, 0), (12.1, 0.3, 10.1), stone())                  # plinth
    n.box((6.1, 2.55, 0), (0.08, 0.1, 2.2), wood_dark())             # door frame
    for z in (-1.05, 1.05):
        n.box((6.1, 1.25, z), (0.08, 2.5, 0.1), wood_dark())
    n.box((0, 3.05, 0), (12.3, 0.1, 10.3), wood_dark())              # eaves
    gable_roof(n, (0, 3.1, 0), 12, 10, 2.2, 0.4, roof_tile(), ridge_along="x")
    n.box((-3.5, 4.6, 2.0), (0.6, 1.6, 0.6), material("Brick", (0.55, 0.3, 0.22)))
    n.box((-3, 0.86, 0), (2, 0.08, 1), wood())                       # table
    for x in (-3.9, -2.1):
        for z in (-0.42, 0.42):
            n.box((x, 0.41, z), (0.08, 0.82, 0.08), wood_dark())
    n.box((-5.5, 1.0, 3), (0.6, 2, 2.5), wood_dark())                # shelf
    for y in (0.5, 1.0, 1.5):
        n.box((-5.45, y, 3), (0.5, 0.04, 2.4), wood())
    return m


def _door_leaf(name, width, along):
    """A planked door hung at the node's origin (its hinge, at the floor), reaching
    `width` along +x or +z, with the handle near its free edge."""
    m = Model(name)
    n = m.node(name)
    h = 2.35 if along == "x" else 2.2
    if along == "x":
        n.box((width / 2, h / 2, 0), (width, h, 0.08), wood())
        for x in (0.25, width / 2, width - 0.25):
            n.box((x, h / 2, 0.045), (0.06, h - 0.1, 0.01), wood_dark())
        for y in (0.4, h - 0.4):
            n.box((width / 2, y, 0.05), (width - 0.1, 0.12, 0.02), wood_dark())
        n.ball((width - 0.3, 1.0, 0.07), (0.07, 0.07, 0.07), steel())
        n.ball((width - 0.3, 1.0, -0.07), (0.07, 0.07, 0.07), steel())
    else:
        n.box((0, h / 2, width / 2), (0.08, h, width), wood())
        for z in (0.2, width / 2, width - 0.2):
            n.box((0.045, h / 2, z), (0.01, h - 0.1, 0.06), wood_dark())
        n.box((0.05, h / 2, width / 2), (0.02, 0.12, width - 0.1), wood_dark(), rot=(math.degrees(math.atan2(h, width)), 0, 0))
        n.ball((0.07, 1.0, width - 0.3), (0.07, 0.07, 0.07), steel())
        n.ball((-0.07, 1.0, width - 0.3), (0.07, 0.07, 0.07), steel())
    return m


@model
def house_door():
    return _door_leaf("HouseDoor", 2.0, "x")


@model
def barn_door():
    return _door_leaf("BarnDoor", 2.0, "z")


@model
def storeroom_door():
    return _door_leaf("StoreroomDoor", 1.0, "z")


@model
def barn():
    """Red barn at its origin: 6 x 3.5 x 5, the doorway on the -z side at x -1..1."""
    m = Model("Barn")
    n = m.node("Barn")
    red = material("BarnRed", (0.55, 0.16, 0.12))
    trim = material("White", (0.9, 0.9, 0.9))
    n.box((0, 1.75, 0), (6, 3.5, 5), red)
    for x in (-2.98, 2.98):
        n.box((x, 1.75, -2.51), (0.12, 3.5, 0.04), trim)
    n.box((0, 1.1, -2.52), (2.0, 2.2, 0.04), material("Doorway", (0.06, 0.05, 0.04)))
    n.box((0, 2.3, -2.53), (2.3, 0.12, 0.05), trim)
    gable_roof(n, (0, 3.5, 0), 6, 5, 1.6, 0.25, material("Tin", (0.35, 0.36, 0.38), roughness=0.5, metallic=0.4), ridge_along="z")
    return m


@model
def shed():
    m = Model("Shed")
    n = m.node("Shed")
    n.box((0, 0, 0), (6, 2.8, 5), material("ShedBoards", (0.55, 0.5, 0.44)))
    for x in range(-2, 3):
        n.box((x * 1.2, 0, -2.51), (0.06, 2.8, 0.03), wood_dark())
    n.box((0, 1.5, 0), (6.4, 0.15, 5.4), material("Tin", (0.35, 0.36, 0.38), roughness=0.5, metallic=0.4), rot=(0, 0, 4))
    return m


@model
def hut():
    """A village hut at its origin: 4 x 2.4 x 4 walls, a thatched pyramid roof."""
    m = Model("Hut")
    n = m.node("Hut")
    n.box((0, 1.2, 0), (4, 2.4, 4), material("Mud", (0.72, 0.6, 0.42)))
    n.box((0, 0.95, -2.01), (0.9, 1.9, 0.04), material("Doorway", (0.06, 0.05, 0.04)))
    thatch = material("Thatch", (0.62, 0.5, 0.26))
    n.hull([(-2.4, 2.35, -2.4), (2.4, 2.35, -2.4), (-2.4, 2.35, 2.4), (2.4, 2.35, 2.4), (0, 3.9, 0)], thatch)
    return m


@model
def store():
    """A roadside store at its origin: back and side walls, an awning, the sign and
    the counter; the open side faces -z."""
    m = Model("Store")
    n = m.node("Store")
    wall = material("StoreWall", (0.7, 0.55, 0.36))
    n.box((0, 1.5, 2.5), (6, 3, 0.3), wall)
    n.box((-3, 1.5, 0), (0.3, 3, 5), wall)
    n.box((3, 1.5, 0), (0.3, 3, 5), wall)
    n.box((0, 0.03, 0), (6, 0.06, 5), wood())
    n.box((0, 3.15, 0), (6.6, 0.3, 5.6), material("StoreRoof", (0.62, 0.2, 0.14)))
    awning_a, awning_b = material("AwningA", (0.9, 0.88, 0.8)), material("AwningB", (0.7, 0.15, 0.12))
    for i in range(6):
        n.box((-2.75 + i * 1.1, 2.85, -3.0), (1.1, 0.06, 0.9), awning_a if i % 2 else awning_b, rot=(-15, 0, 0))
    n.box((0, 3.6, -2.6), (3, 0.6, 0.1), material("SignBoard", (0.95, 0.85, 0.3)))
    n.box((0, 3.6, -2.66), (2.4, 0.25, 0.02), material("SignInk", (0.35, 0.15, 0.08)))
    n.box((0, 0.5, -0.8), (4, 1, 0.6), wood())
    n.box((0, 1.02, -0.8), (4.1, 0.05, 0.7), wood_dark())
    for y in (1.0, 1.6, 2.2):
        n.box((0, y, 2.2), (5, 0.05, 0.4), wood_dark())
    return m


@model
def shopkeeper():
    """The trader, 1.8 m tall, centred on the object (feet at -0.9), facing -z."""
    m = Model("Shopkeeper")
    n = m.node("Shopkeeper")
    trousers, shirt = material("Trousers", (0.2, 0.22, 0.3)), material("Shirt", (0.35, 0.5, 0.3))
    for x in (-0.11, 0.11):
        n.box((x, -0.48, 0), (0.16, 0.84, 0.18), trousers)
        n.box((x, -0.87, -0.04), (0.17, 0.06, 0.26), dark())
    n.box((0, 0.2, 0), (0.46, 0.6, 0.26), shirt)
    n.box((0, 0.1, -0.135), (0.36, 0.6, 0.02), material("Apron", (0.85, 0.82, 0.7)))
    for x in (-0.3, 0.3):
        n.box((x, 0.18, 0), (0.12, 0.56, 0.14), shirt)
        n.box((x, -0.13, 0), (0.1, 0.1, 0.1), skin_tone())
    n.box((0, 0.6, 0), (0.24, 0.28, 0.24), skin_tone())
    n.box((0, 0.77, 0), (0.34, 0.05, 0.34), material("Hat", (0.55, 0.42, 0.25)))
    n.box((0, 0.84, 0), (0.22, 0.12, 0.22), material("Hat", (0.55, 0.42, 0.25)))
    for x in (-0.05, 0.05):
        n.box((x, 0.63, -0.121), (0.03, 0.03, 0.01), dark())
    return m


@model
def pump():
    """The fuel pump, 0.9 x 1.8 x 0.7, centred; the hose on its -x side."""
    m = Model("Pump")
    n = m.node("Pump")
    red = material("PumpRed", (0.8, 0.15, 0.12), roughness=0.5)
    n.box((0, -0.1, 0), (0.8, 1.6, 0.6), red)
    n.box((0, 0.8, 0), (0.9, 0.2, 0.7), material("White", (0.9, 0.9, 0.9)))
    n.box((-0.41, 0.3, 0), (0.02, 0.4, 0.4), material("PumpDial", (0.9, 0.9, 0.8), emission=(0.1, 0.1, 0.08)))
    n.box((-0.42, -0.2, 0.2), (0.05, 0.4, 0.06), rubber())
    n.box((-0.45, -0.4, 0.2), (0.06, 0.08, 0.18), dark())
    n.box((0, -0.89, 0), (0.9, 0.02, 0.7), dark())
    return m


@model
def canopy():
    """The fuel station's roof, 9 x 0.3 x 10, on four posts down to the ground 4.2 m below."""
    m = Model("Canopy")
    n = m.node("Canopy")
    n.box((0, 0, 0), (9, 0.3, 10), material("White", (0.9, 0.9, 0.9)))
    n.box((0, -0.05, 0), (9.05, 0.2, 10.05), material("PumpRed", (0.8, 0.15, 0.12), roughness=0.5))
    for x in (-3.5, 3.5):
        for z in (-4, 4):
            n.box((x, -2.1, z), (0.3, 4.2, 0.3), steel())
    return m


@model
def pump_island():
    m = Model("PumpIsland")
    n = m.node("PumpIsland")
    n.box((0, 0, 0), (2, 0.2, 6), stone())
    n.box((0, 0.101, 0), (1.8, 0.002, 5.8), material("Concrete", (0.7, 0.7, 0.68)))
    return m


@model
def vending_machine():
    """1.0 x 2.0 x 0.8, centred, its window on the -z face."""
    m = Model("VendingMachine")
    n = m.node("VendingMachine")
    n.box((0, 0, 0), (1.0, 2.0, 0.8), material("VendRed", (0.75, 0.1, 0.13), roughness=0.4))
    n.box((0, 0.3, -0.41), (0.7, 0.8, 0.02), glass())
    water = material("BottleWater", (0.55, 0.78, 0.95), roughness=0.15, alpha=0.75)
    for row in (0.05, 0.3, 0.55):
        for i in range(4):
            n.cylinder((-0.24 + i * 0.16, row, -0.3), 0.04, 0.18, water, segments=6)
    n.box((0.32, -0.2, -0.41), (0.16, 0.3, 0.02), dark())
    n.box((0, -0.75, -0.41), (0.6, 0.18, 0.02), dark())
    n.box((0, 0.85, -0.41), (0.9, 0.2, 0.02), material("White", (0.9, 0.9, 0.9), emission=(0.2, 0.2, 0.2)))
    return m


@model
def well():
    """A stone well, 1.4 across and 0.9 high, centred; posts, a roof and a bucket."""
    m = Model("Well")
    n = m.node("Well")
    for i in range(10):
        a = math.radians(i * 36)
        n.box((0.62 * math.cos(a), 0, 0.62 * math.sin(a)), (0.2, 0.9, 0.42), stone(), rot=(0, -i * 36, 0))
    n.cylinder((0, 0.44, 0), 0.56, 0.02, material("WellWater", (0.15, 0.3, 0.45), roughness=0.1), segments=10)
    for x in (-0.65, 0.65):
        n.box((x, 0.95, 0), (0.1, 1.5, 0.1), wood_dark())
    n.cylinder((0, 1.35, 0), 0.05, 1.3, wood(), axis="x", segments=6)
    gable_roof(n, (0, 1.7, 0), 1.5, 1.1, 0.5, 0.1, roof_tile(), ridge_along="x")
    n.cylinder((0, 0.95, 0), 0.12, 0.2, wood(), segments=6)
    n.box((0, 1.15, 0), (0.01, 0.4, 0.01), dark())
    return m


@model
def spring():
    """A spring in a ring of rocks, 1.4 across and 0.9 high, centred."""
    m = Model("Spring")
    n = m.node("Spring")
    for i in range(8):
        a = math.radians(i * 45)
        n.ball((0.6 * math.cos(a), -0.25, 0.6 * math.sin(a)), (0.45, 0.4, 0.38), stone(), jitter=0.2, seed=i + 3)
    n.cylinder((0, -0.4, 0), 0.55, 0.04, material("WellWater", (0.15, 0.3, 0.45), roughness=0.1), segments=10)
    return m


def _fence(name, length, along):
    """Posts every 2.5 m with two rails, 1.2 m high, centred (as the fence's box was)."""
    m = Model(name)
    n = m.node(name)
    count = int(round(length / 2.5))
    for i in range(count + 1):
        s = -length / 2 + i * length / count
        at = (s, 0, 0) if along == "x" else (0, 0, s)
        n.box(at, (0.12, 1.2, 0.12), wood_dark())
    for y in (0.15, 0.45):
        size = (length, 0.12, 0.05) if along == "x" else (0.05, 0.12, length)
        n.box((0, y, 0), size, wood())
    n.box((0, -0.25, 0), (length, 0.1, 0.04) if along == "x" else (0.04, 0.1, length), wood())
    return m


@model
def fence_north():
    return _fence("FenceNorth", 26, "x")


@model
def fence_west():
    return _fence("FenceWest", 44, "z")


@model
def road_post():
    """A marker post beside the road, 0.2 x 1.2 x 0.2, centred, with reflectors."""
    m = Model("RoadPost")
    n = m.node("RoadPost")
    n.box((0, 0, 0), (0.14, 1.2, 0.14), material("White", (0.9, 0.9, 0.9)))
    n.box((0, 0.5, 0), (0.15, 0.1, 0.15), dark())
    n.box((0, 0.45, -0.076), (0.06, 0.12, 0.01), material("Reflector", (0.9, 0.5, 0.1), emission=(0.3, 0.15, 0.0)))
    return m


@model
def road_block():
    """The barrier across the road's end, 9.5 x 1.0 x 0.6, in red and white stripes."""
    m = Model("RoadBlock")
    n = m.node("RoadBlock")
    red, white = material("BarrierRed", (0.8, 0.12, 0.1)), material("White", (0.9, 0.9, 0.9))
    for i in range(10):
        n.box((-4.275 + i * 0.95, 0.2, 0), (0.95, 0.35, 0.12), red if i % 2 else white)
    for x in (-4.3, 0, 4.3):
        n.box((x, -0.2, 0), (0.15, 0.6, 0.15), steel())
        n.box((x, -0.47, 0), (0.5, 0.06, 0.6), dark())
    return m


def _road(name, length, slant):
    """Asphalt 9 m wide along z, centred, white edge lines and a dashed centre line
    (3 m dashes with 6 m gaps), gravel shoulders. Both ends lean by `slant` (z moves
    that much per metre of x) along the bend where the next section meets this one,
    so the two surfaces join edge to edge without overlapping. The paint stands 2 cm
    proud of the asphalt: flush or nearly flush, the depth test could not tell the
    two apart along the road ahead and the lines would flicker."""
    m = Model(name)
    n = m.node(name)

    def strip(x0, x1, z0, z1, bottom, top, mat):
        n.slab([(x0, z0 + slant * x0), (x1, z0 + slant * x1), (x1, z1 + slant * x1), (x0, z1 + slant * x0)],
               bottom, top, mat)

    half = length / 2
    strip(-4.5, 4.5, -half, half, -0.05, 0.05, material("Asphalt", (0.16, 0.16, 0.17), roughness=0.95))
    white = material("RoadPaint", (0.92, 0.92, 0.88), roughness=0.7)
    for x in (-4.2, 4.2):
        strip(x - 0.075, x + 0.075, -half, half, 0.04, 0.07, white)
    dash, gap = 3.0, 6.0
    z = -half + gap / 2
    while z + dash < half - gap / 2:
        n.box((0, 0.055, z + dash / 2), (0.15, 0.03, dash), white)
        z += dash + gap
    for x0, x1 in ((-5.0, -4.5), (4.5, 5.0)):
        strip(x0, x1, -half, half, -0.05, 0.01, material("Gravel", (0.5, 0.46, 0.4)))
    return m


# The sections' real lengths, from start to the point where the other one joins,
# and the lean of the bisector of the bend between their directions.
ROAD_LEAN = 0.11248


@model
def road_section0():
    return _road("RoadSection0", 1268.5751, ROAD_LEAN)


@model
def road_section1():
    return _road("RoadSection1", 728.1577, -ROAD_LEAN)


# --- Nature ------------------------------------------------------------------------

@model
def tree_pine():
    """A pine, 7 m tall, standing on its origin."""
    m = Model("TreePine")
    n = m.node("TreePine")
    n.cylinder((0, 1.0, 0), 0.22, 2.0, material("Bark", (0.35, 0.24, 0.15)), segments=6, radius2=0.16)
    needles = material("Needles", (0.16, 0.32, 0.16))
    for y, r, h in ((2.2, 1.8, 2.4), (3.6, 1.4, 2.2), (4.9, 1.0, 2.0), (6.0, 0.6, 1.6)):
        n.cylinder((0, y, 0), r, h, needles, segments=7, radius2=0.0)
    return m


@model
def tree_oak():
    """A broad tree, 6 m tall, standing on its origin."""
    m = Model("TreeOak")
    n = m.node("TreeOak")
    n.cylinder((0, 1.4, 0), 0.3, 2.8, material("Bark", (0.35, 0.24, 0.15)), segments=6, radius2=0.2)
    for i, (x, y, z, s) in enumerate(((0, 4.2, 0, 3.4), (1.2, 3.6, 0.4, 2.2), (-1.1, 3.7, -0.5, 2.3), (0.2, 3.4, -1.2, 2.0))):
        n.ball((x, y, z), (s, s * 0.8, s), leaf(), jitter=0.15, seed=i + 11)
    return m


@model
def rock():
    """A boulder, about 1.6 across, resting on its origin."""
    m = Model("Rock")
    m.node("Rock").ball((0, 0.45, 0), (1.6, 1.1, 1.3), stone(), subdivisions=1, jitter=0.25, seed=5)
    return m


@model
def flint_stone():
    """Dark flint, 0.9 x 0.6 x 0.8, centred, with pale knapped faces."""
    m = Model("FlintStone")
    n = m.node("FlintStone")
    n.ball((0, 0, 0), (0.9, 0.6, 0.8), material("Flint", (0.2, 0.2, 0.23), roughness=0.4), jitter=0.22, seed=7)
    n.ball((0.25, 0.12, -0.15), (0.3, 0.25, 0.3), material("FlintChip", (0.62, 0.6, 0.55), roughness=0.4), subdivisions=0, jitter=0.1, seed=2)
    return m


@model
def fibre_plant():
    """A clump of long blades with pale tips, 1.2 x 1.0 x 1.2, centred."""
    m = Model("FiberPlant")
    n = m.node("FiberPlant")
    tip = material("BladeTip", (0.6, 0.65, 0.3))
    for i in range(11):
        a = math.radians(i * 360 / 11)
        lean = 14 + (i % 3) * 9
        h = 0.75 + (i % 4) * 0.07
        x, z = 0.15 * math.cos(a), 0.15 * math.sin(a)
        rot = (lean * math.sin(a), 0, -lean * math.cos(a))
        n.box((x + 0.2 * math.cos(a), -0.5 + h / 2, z + 0.2 * math.sin(a)), (0.06, h, 0.02), leaf(), rot=(rot[0], -math.degrees(a), rot[2]))
        n.box((x + 0.38 * math.cos(a), -0.5 + h, z + 0.38 * math.sin(a)), (0.05, 0.12, 0.02), tip, rot=(rot[0], -math.degrees(a), rot[2]))
    n.ball((0, -0.45, 0), (0.5, 0.2, 0.5), material("Soil", (0.3, 0.22, 0.14)), subdivisions=0)
    return m


# --- Animals -----------------------------------------------------------------------
# Standing on the animal's origin, facing +z. Every moving part is a node pivoted at
# its joint; the clips turn them. The whole body hangs from "Hips" so "Death" can
# lay it down.

def _animal(name, body_mat, dims, build_head):
    """dims: leg length, torso length, torso height, torso width, leg thickness."""
    legs_len, length, height, width, thick = dims
    m = Model(name)
    root = m.node(name)
    hips = m.node("Hips", root, (0, legs_len, 0))
    hips.box((0, height / 2, 0), (width, height, length), body_mat)
    limbs = {}
    for lname, x, z in (("LegFL", -1, 1), ("LegFR", 1, 1), ("LegBL", -1, -1), ("LegBR", 1, -1)):
        pivot = (x * (width / 2 - thick / 2), height * 0.3, z * (length / 2 - thick))
        limbs[lname] = leg(m, lname, hips, pivot, legs_len + height * 0.3, thick, body_mat, dark())
    neck = m.node("Neck", hips, (0, height * 0.8, length / 2 - 0.05))
    build_head(m, neck)
    tail = m.node("Tail", hips, (0, height * 0.8, -length / 2))
    return m, hips, neck, tail, limbs


def _gait(limbs, clip, seconds, swing):
    """Diagonal legs together: front-left with back-right, then the others."""
    for lname, phase in (("LegFL", 0), ("LegBR", 0), ("LegFR", 1), ("LegBL", 1)):
        a = swing if phase == 0 else -swing
        keyframes(limbs[lname], clip, [(0, (a, 0, 0)), (seconds / 2, (-a, 0, 0)), (seconds, (a, 0, 0))])


def _animal_clips(hips, neck, tail, limbs, walk, run, eat, death, legs_len):
    _gait(limbs, "Walk", walk, 22)
    keyframes(neck, "Walk", [(0, (0, 0, 0)), (walk / 2, (6, 0, 0)), (walk, (0, 0, 0))])
    _gait(limbs, "Run", run, 42)
    keyframes(hips, "Run", [(0, (-4, 0, 0), (0, 0, 0)), (run / 2, (4, 0, 0), (0, 0.08, 0)), (run, (-4, 0, 0), (0, 0, 0))])
    keyframes(tail, "Run", [(0, (-30, 0, 0)), (run / 2, (-45, 0, 0)), (run, (-30, 0, 0))])
    keyframes(neck, "Eating", [(0, (0, 0, 0)), (eat * 0.2, (70, 0, 0)), (eat * 0.45, (62, 0, 0)),
                               (eat * 0.6, (70, 0, 0)), (eat * 0.85, (62, 0, 0)), (eat, (0, 0, 0))])
    keyframes(tail, "Eating", [(0, (0, 0, 0)), (eat / 2, (0, 25, 0)), (eat, (0, 0, 0))])
    keyframes(hips, "Death", [(0, (0, 0, 0), (0, 0, 0)), (death * 0.6, (0, 0, 80), (0, -legs_len * 0.55, 0)),
                              (death, (0, 0, 90), (0, -legs_len * 0.6, 0))])
    for lname in limbs:
        keyframes(limbs[lname], "Death", [(0, (0, 0, 0)), (death, (20 if lname.startswith("LegF") else -20, 0, 0))])
    keyframes(neck, "Death", [(0, (0, 0, 0)), (death, (30, 0, 0))])


def _deer_head(m, neck):
    fur = material("DeerFur", (0.6, 0.4, 0.22))
    neck.box((0, 0.2, 0.05), (0.18, 0.45, 0.2), fur, rot=(-25, 0, 0))
    head = m.node("Head", neck, (0, 0.42, 0.15))
    head.box((0, 0, 0.08), (0.2, 0.2, 0.34), fur)
    head.box((0, -0.03, 0.26), (0.12, 0.1, 0.06), dark())
    antler = material("Antler", (0.85, 0.78, 0.62))
    for s in (-1, 1):
        head.box((s * 0.07, 0.2, 0.0), (0.03, 0.26, 0.03), antler, rot=(0, 0, -s * 15))
        head.box((s * 0.13, 0.28, 0.04), (0.03, 0.14, 0.03), antler, rot=(20, 0, -s * 45))
        head.box((s * 0.11, 0.08, -0.06), (0.1, 0.06, 0.03), fur, rot=(0, 0, s * 30))


@model
def deer():
    """1.3 m tall and 1.5 m long, as its collider."""
    fur = material("DeerFur", (0.6, 0.4, 0.22))
    m, hips, neck, tail, limbs = _animal("Deer", fur, (0.62, 1.2, 0.42, 0.42, 0.09), _deer_head)
    hips.box((0, 0.06, 0), (0.36, 0.06, 1.0), material("DeerBelly", (0.85, 0.78, 0.65)))
    tail.box((0, -0.05, -0.03), (0.08, 0.14, 0.06), material("DeerBelly", (0.85, 0.78, 0.65)))
    m.build()
    _animal_clips(hips, neck, tail, limbs, walk=1.0, run=0.6, eat=2.4, death=1.5, legs_len=0.62)
    return m


def _lion_head(m, neck):
    fur, mane = material("LionFur", (0.8, 0.6, 0.3)), material("Mane", (0.45, 0.26, 0.1))
    neck.ball((0, 0.12, 0.05), (0.56, 0.56, 0.4), mane, jitter=0.15, seed=4)
    head = m.node("Head", neck, (0, 0.15, 0.2))
    head.box((0, 0, 0.1), (0.3, 0.28, 0.32), fur)
    head.box((0, -0.06, 0.28), (0.18, 0.14, 0.12), fur)
    head.box((0, -0.02, 0.345), (0.07, 0.05, 0.02), dark())
    for s in (-1, 1):
        head.box((s * 0.09, 0.05, 0.27), (0.04, 0.03, 0.01), dark())


@model
def lion():
    """1.1 m tall and 1.9 m long, as its collider."""
    fur = material("LionFur", (0.8, 0.6, 0.3))
    m, hips, neck, tail, limbs = _animal("Lion", fur, (0.5, 1.5, 0.42, 0.5, 0.13), _lion_head)
    tail.box((0, -0.25, -0.1), (0.05, 0.5, 0.05), fur, rot=(-30, 0, 0))
    tail.ball((0, -0.48, -0.24), (0.1, 0.14, 0.1), material("Mane", (0.45, 0.26, 0.1)), subdivisions=0)
    m.build()
    _animal_clips(hips, neck, tail, limbs, walk=1.2, run=0.5, eat=3.0, death=1.8, legs_len=0.5)
    return m


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        sys.exit("usage: blender -b --factory-startup --python make.py -- OUTDIR [NAME...]")
    out, names = args[0], args[1:] or list(MODELS)
    os.makedirs(out, exist_ok=True)
    for name in names:
        reset()
        m = MODELS[name]()
        animated = bool(bpy.data.actions)  # a model with clips has built itself to key them
        if not animated:
            m.build()
        m.export(os.path.join(out, name + ".glb"), animations=animated)
        print("wrote", name)


main()
