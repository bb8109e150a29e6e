"""Building blocks of the game's low-poly models, in the game's own axes.

Every position and size here is in metres with +X right, +Y up and +Z forward, the
way the scenes place objects. The glTF exporter turns Blender's Z-up space into
glTF's Y-up space, so Node converts the game's axes into Blender's once (a plain
rotation, no mirror) and the files come out in the game's axes, which is how the
game reads them.
"""
import math

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

# The game's axes (x right, y up, z forward) as Blender's: bx = x, by = -z, bz = y.
TO_BLENDER = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))

_materials = {}


def material(name, rgb, roughness=0.85, metallic=0.0, emission=None, alpha=1.0):
    """One shared material per name: flat base colour, matte unless told."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, alpha)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emission:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        m.blend_method = "BLEND"
    _materials[name] = m
    return m


def reset():
    """An empty scene at 30 frames a second (every clip length of the game is a
    whole number of frames at that rate), ready for one model."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30
    _materials.clear()


def game_matrix(at=(0, 0, 0), rot=(0, 0, 0), size=(1, 1, 1)):
    """Translation, Euler rotation in degrees (about the game's x, y, z) and scale."""
    r = Euler([math.radians(a) for a in rot], "YXZ").to_matrix().to_4x4()
    return Matrix.Translation(Vector(at)) @ r @ Matrix.Diagonal((*size, 1))


# Turns a primitive built along Blender's +Z into one along the game's x, y or z.
_AXIS = {
    "x": Matrix.Rotation(math.radians(90), 4, "Y"),
    "y": Matrix.Rotation(math.radians(-90), 4, "X"),
    "z": Matrix.Identity(4),
}


class Node:
    """One named node of a model: a mesh gathered from primitives, each with its
    material. `pivot` is where the node sits in its parent, in the game's axes;
    primitives are placed relative to it."""

    def __init__(self, name, parent=None, pivot=(0, 0, 0)):
        self.name = name
        self.parent = parent
        self.pivot = Vector(pivot)
        self.bm = bmesh.new()
        self.mats = []
        self.obj = None

    def _mat_index(self, mat):
        if mat not in self.mats:
            self.mats.append(mat)
        return self.mats.index(mat)

    def _paint(self, verts, mat):
        index = self._mat_index(mat)
        for f in {f for v in verts for f in v.link_faces}:
            f.material_index = index

    def _place(self, m):
        return TO_BLENDER @ m

    def box(self, at, size, mat, rot=(0, 0, 0)):
        r = bmesh.ops.create_cube(self.bm, size=1.0, matrix=self._place(game_matrix(at, rot, size)))
        self._paint(r["verts"], mat)
        return self

    def cylinder(self, at, radius, length, mat, axis="y", segments=8, radius2=None, rot=(0, 0, 0)):
        m = game_matrix(at, rot) @ _AXIS[axis]
        r = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                                  radius2=radius if radius2 is None else radius2, depth=length,
                                  matrix=self._place(m))
        self._paint(r["verts"], mat)
        return self

    def ball(self, at, size, mat, rot=(0, 0, 0), subdivisions=1, jitter=0.0, seed=1):
        """An icosphere of the given extents, its corners pushed about by `jitter`
        (a fraction of the radius) with a fixed seed, so rocks stay the same."""
        r = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=0.5,
                                       matrix=self._place(game_matrix(at, rot, size)))
        if jitter:
            centre = self._place(game_matrix(at)) @ Vector((0, 0, 0))
            for i, v in enumerate(r["verts"]):
                k = 1.0 + jitter * math.sin(seed * 12.9898 + i * 78.233) * 0.999
                v.co = centre + (v.co - centre) * k
        self._paint(r["verts"], mat)
        return self

    def slab(self, corners, bottom, top, mat):
        """A flat-topped block over a four-cornered outline of (x, z) points in order
        round it, from `bottom` to `top`: strips of road whose ends lean."""
        low = [self.bm.verts.new(self._place(Matrix.Translation(Vector((x, bottom, z)))) @ Vector((0, 0, 0)))
               for x, z in corners]
        high = [self.bm.verts.new(self._place(Matrix.Translation(Vector((x, top, z)))) @ Vector((0, 0, 0)))
                for x, z in corners]
        self.bm.faces.new(low)
        self.bm.faces.new(high)
        for i in range(4):
            j = (i + 1) % 4
            self.bm.faces.new((low[i], low[j], high[j], high[i]))
        self._paint(low + high, mat)
        return self

    def hull(self, points, mat):
        verts = [self.bm.verts.new(self._place(Matrix.Translation(Vector(p))) @ Vector((0, 0, 0))) for p in points]
        r = bmesh.ops.convex_hull(self.bm, input=verts)
        bmesh.ops.delete(self.bm, geom=r["geom_interior"] + r["geom_unused"], context="VERTS")
        self._paint([v for v in r["geom"] if isinstance(v, bmesh.types.BMVert)], mat)
        return self

    def build(self):
        me = bpy.data.meshes.new(self.name)
        bmesh.ops.remove_doubles(self.bm, verts=self.bm.verts, dist=1e-5)
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        self.bm.to_mesh(me)
        self.bm.free()
        for m in self.mats:
            me.materials.append(m)
        self.obj = bpy.data.objects.new(self.name, me if self.mats else None)
        bpy.context.scene.collection.objects.link(self.obj)
        if self.parent is not None:
            self.obj.parent = self.parent.obj
        self.obj.location = TO_BLENDER @ self.pivot
        return self.obj


class Model:
    """The nodes of one model, built and exported together."""

    def __init__(self, name):
        self.name = name
        self.nodes = []

    def node(self, name, parent=None, pivot=(0, 0, 0)):
        n = Node(name, parent, pivot)
        self.nodes.append(n)
        return n

    def build(self):
        for n in self.nodes:  # parents are always made before their children
            n.build()

    def export(self, path, animations=False):
        bpy.context.scene.frame_start = 0
        bpy.context.scene.frame_set(0)
        bpy.ops.export_scene.gltf(filepath=str(path), export_format="GLB", export_animations=animations,
                                  export_apply=True, export_yup=True, export_extras=False,
                                  export_cameras=False, export_lights=False)


def keyframes(node, clip, frames):
    """A clip of a node's rotation: `frames` is a list of (second, (x, y, z) degrees
    about the game's axes[, (x, y, z) offset of the pivot]). Each clip goes on an NLA
    track of its own name, so the exporter writes one animation per clip name with
    the channels of every node that moves in it. The nodes' rest in the file is
    their pose at the first frame of the clip made last, so make last a clip that
    starts at rest."""
    obj = node.obj
    obj.animation_data_create()
    action = bpy.data.actions.new(f"{clip}_{node.name}")
    obj.animation_data.action = action
    obj.rotation_mode = "XYZ"
    fps = bpy.context.scene.render.fps
    rest = obj.location.copy()
    for frame in frames:
        t, rot = frame[0], frame[1]
        offset = frame[2] if len(frame) > 2 else (0, 0, 0)
        # A turn about the game's x, y or z is one about Blender's x, z or -y (see TO_BLENDER).
        gx, gy, gz = (math.radians(a) for a in rot)
        obj.rotation_euler = Euler((gx, -gz, gy), "XYZ")
        obj.location = rest + TO_BLENDER.to_3x3() @ Vector(offset)
        obj.keyframe_insert("rotation_euler", frame=t * fps)
        obj.keyframe_insert("location", frame=t * fps)
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    track = obj.animation_data.nla_tracks.new()
    track.name = clip
    track.strips.new(clip, 0, action)
    obj.animation_data.action = None
    obj.location = rest
    obj.rotation_euler = (0, 0, 0)


def wheel(node, at, radius, width, tyre, hub, axis="y", segments=12):
    """A tyre with a hub and a bar across it, so that turning shows."""
    node.cylinder(at, radius, width, tyre, axis=axis, segments=segments)
    node.cylinder(at, radius * 0.6, width * 1.08, hub, axis=axis, segments=segments)
    bar = {"x": (width * 1.12, radius * 1.0, radius * 0.18), "y": (radius * 1.0, width * 1.12, radius * 0.18),
           "z": (radius * 1.0, radius * 0.18, width * 1.12)}[axis]
    node.box(at, bar, tyre)
    return node


def door_panel(node, size, paint, glass, trim, along="z", window=True):
    """A door leaf of the given extents, centred on the node: the painted lower half
    and, for a car door, a window framed in paint above it."""
    w, h, d = size
    if not window:
        node.box((0, 0, 0), size, paint)
        return node
    low = h * 0.55
    node.box((0, -h / 2 + low / 2, 0), (w, low, d), paint)
    frame = h - low
    if along == "z":
        node.box((0, h / 2 - frame / 2, 0), (w * 0.6, frame * 0.92, d * 0.9), glass)
        node.box((0, h / 2 - 0.02, 0), (w, 0.04, d), trim)
        node.box((0, h / 2 - frame / 2, -d / 2 + 0.03), (w, frame, 0.06), trim)
        node.box((0, h / 2 - frame / 2, d / 2 - 0.03), (w, frame, 0.06), trim)
    else:
        node.box((0, h / 2 - frame / 2, 0), (w * 0.92, frame * 0.92, d * 0.6), glass)
    return node


def leg(model, name, parent, pivot, length, thickness, mat, hoof=None):
    """A leg hanging from its hip or shoulder pivot, so rotating it swings it."""
    n = model.node(name, parent, pivot)
    n.box((0, -length * 0.45, 0), (thickness, length * 0.9, thickness), mat)
    n.box((0, -length * 0.95, 0.01), (thickness * 1.1, length * 0.1, thickness * 1.2), hoof or mat)
    return n


def gable_roof(node, at, width, depth, height, overhang, mat, ridge_along="x"):
    """A pitched roof whose ridge runs along x (or z), sitting on `at`."""
    x, y, z = at
    hw, hd = width / 2 + overhang, depth / 2 + overhang
    if ridge_along == "x":
        node.hull([(x - hw, y, z - hd), (x + hw, y, z - hd), (x - hw, y, z + hd), (x + hw, y, z + hd),
                   (x - hw, y + height, z), (x + hw, y + height, z)], mat)
    else:
        node.hull([(x - hw, y, z - hd), (x + hw, y, z - hd), (x - hw, y, z + hd), (x + hw, y, z + hd),
                   (x, y + height, z - hd), (x, y + height, z + hd)], mat)
    return node
