#!/usr/bin/env python3
"""Turns the compact level descriptions of tools/levels.json into level templates.

    python3 tools/levelgen.py            # writes assets/levels/levelNN.json for every level
    python3 tools/levelgen.py 3 7        # only levels 3 and 7

A description names the path as a list of stops ([x, ground height, z]); the tool lays the
spline 1.5 m above the ground, builds the road, pads, ramps and ledges under it so that path
and terrain agree, places guards, slots, barrels, props, cover, drones and a helicopter in the
frame of a stop (z along the way the path leaves it, x to its right), and scatters scenery away
from the path and from everything the player has to see. The output is ordinary scene data.
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EYE = 1.5            # path height above the ground
SURFACE = 0.02       # roads and pads stand this far above the ground they are built on
PAD_RADIUS = 3.0
ROAD_WIDTH = 3.2
KNOT_OUT = 2.9       # a ramp starts this far from the centre of a pad
KERB_HEIGHT = 0.5    # holds a walking guard's body, hides none of it
KERB_THICKNESS = 0.2
INSERTS = "@prefabs/inserts/"
# What a stop may throw at the player, in balloons: two lift a guard off its legs, an armed
# guard's arm takes one more, an animal takes five, and a slot's insert brings two guards. The
# gauge holds five and regains one a second, so a stop may ask for eight at most.
THREAT = {"guard": 2, "axe": 1, "animal": 5, "slot": 4}
STOP_BUDGET = 8
LISTS = {
    "allInserts": ["simple_pair", "simple_ledge", "barrel_camp", "simple_stands", "barrel_wall"],
    "trapInserts": ["trap_log", "trap_spikes", "trap_cage"],
    "buildingInserts": ["building_tower", "building_hut", "building_gate"],
    "animalInserts": ["animal_pen", "animal_herd"],
}
THEMES = {
    "meadow": {"base": "#8fae5a", "road": "#cfb089", "pad": "#b9a27a", "stone": "#9a8f7e",
               "crown": ["#2f5f4a", "#3e7a4f", "#4f8a3c"], "trunk": "#5a4030", "rock": "#8d8a83"},
    "desert": {"base": "#d8b878", "road": "#c49a62", "pad": "#b58c58", "stone": "#a8865a",
               "crown": ["#6f8a3a", "#7f9440"], "trunk": "#6b5134", "rock": "#b0835a"},
    "autumn": {"base": "#a59a55", "road": "#c8a77e", "pad": "#b39470", "stone": "#8c8275",
               "crown": ["#c0672c", "#d89a2e", "#9c3d22"], "trunk": "#4d3626", "rock": "#857d73"},
    "snow": {"base": "#e4ebf0", "road": "#b7b0a6", "pad": "#a9a39b", "stone": "#8f99a3",
             "crown": ["#2d5a4e", "#3a6b5a"], "trunk": "#4a3b30", "rock": "#9aa4ad"},
    "dusk": {"base": "#6f7f58", "road": "#b59a7d", "pad": "#a08a70", "stone": "#7b7268",
             "crown": ["#33553f", "#45624a", "#5b4a6a"], "trunk": "#3f2f26", "rock": "#6f6a66"},
}


def r3(v):
    return [round(float(c), 3) for c in v]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def mul(a, s):
    return [c * s for c in a]


def flat_len(v):
    return math.hypot(v[0], v[2])


def flat_dir(a, b):
    d = sub(b, a)
    n = flat_len(d)
    return [d[0] / n, 0.0, d[2] / n]


def yaw_of(d):
    return math.degrees(math.atan2(d[0], d[2]))


def bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return [u * u * u * p0[i] + 3 * u * u * t * p1[i] + 3 * u * t * t * p2[i] + t * t * t * p3[i]
            for i in range(3)]


def mesh_node(name, mesh, pos, scale, color, rot=None, collider="BoxCollider", layer=None):
    node = {"name": name}
    if layer is not None:
        node["layer"] = layer
    node["position"] = r3(pos)
    if rot is not None:
        node["rotation"] = r3(rot)
    node["scale"] = r3(scale)
    comps = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "color": color}]
    if collider:
        comps.append({"type": collider})
    node["components"] = comps
    return node


# A loose prop leaves the level's tree at start (Unparent): a balloon that carries it off, or a
# stroke that marks it, then takes the prop alone, never the level it was placed in.
def crate(pos, yaw):
    node = mesh_node("Crate", "box", add(pos, [0, 0.3, 0]), [0.6, 0.6, 0.6], "#a0703c",
                     [0, yaw, 0], layer=10)
    node["components"] += [{"type": "RigidBody", "mass": 6, "angularDrag": 0.25},
                           {"type": "Sliceable"}, {"type": "CutHolder"},
                           {"type": "KeshFixMassSmart", "fixPivot": True, "addForce": True,
                            "torque": True}, {"type": "Unparent"}]
    return node


def jar(pos, yaw):
    node = mesh_node("Jar", "cylinder", add(pos, [0, 0.31, 0]), [0.4, 0.3, 0.4], "#c1693c",
                     [0, yaw, 0], collider="MeshCollider", layer=20)
    node["components"] += [{"type": "RigidBody", "mass": 3, "angularDrag": 0.25},
                           {"type": "Sliceable"}, {"type": "CutHolder"},
                           {"type": "KeshFixMassSmart", "fixPivot": True, "addForce": True,
                            "torque": True}, {"type": "Unparent"}]
    return node


class Level:
    def __init__(self, desc):
        self.d = desc
        self.n = desc["n"]
        self.rng = random.Random(desc.get("seed", self.n * 7919))
        self.theme = THEMES[desc.get("theme", "meadow")]
        # "spread" pulls the stops apart (their local layouts stay): past the first levels a
        # group farther than the enemies' 16 m watch waits until the player has come for it
        spread = float(desc.get("spread", 1.0))
        self.stops = [[s["at"][0] * spread, float(s["at"][1]), s["at"][2] * spread]
                      for s in desc["path"]]
        self.bends = [float(s.get("bend", 0)) for s in desc["path"]]
        self.knotless = [bool(s.get("knot", False)) for s in desc["path"]]
        self.terrain, self.points, self.knot_of_stop = [], [], []
        self.keep_clear = []  # (point, radius): no scenery here
        self.samples = []     # points along the path at ground height

    # --- path and the ground under it ------------------------------------------------------
    def frame(self, i):
        """Departure direction at stop i (arrival for the last stop) and its right."""
        if i + 1 < len(self.stops):
            f = flat_dir(self.stops[i], self.stops[i + 1])
        else:
            f = flat_dir(self.stops[i - 1], self.stops[i])
        return f, [f[2], 0.0, -f[0]]

    def at(self, i, off, y=None):
        f, r = self.frame(i)
        s = self.stops[i]
        p = [s[0] + r[0] * off[0] + f[0] * off[-1], s[1], s[2] + r[2] * off[0] + f[2] * off[-1]]
        if y is not None:
            p[1] = y
        return p

    def build_path(self):
        knots = [(self.stops[0], True, 0.0)]
        self.knot_of_stop = [0]
        for i in range(1, len(self.stops)):
            a, b = self.stops[i - 1], self.stops[i]
            pad_a, pad_b = not self.knotless[i - 1], not self.knotless[i]
            if abs(a[1] - b[1]) > 1e-6:
                d = flat_dir(a, b)
                if pad_a:
                    knots.append((add(a, mul(d, KNOT_OUT)), False, 0.0))
                if pad_b:
                    knots.append((sub(b, mul(d, KNOT_OUT)), False, 0.0))
                knots.append((b, pad_b, 0.0))
            else:
                knots.append((b, pad_b, self.bends[i]))
            self.knot_of_stop.append(len(knots) - 1)
        self.knots = knots
        pts = [add(knots[0][0], [0, EYE + SURFACE, 0])]
        for k in range(1, len(knots)):
            a, b, bend = knots[k - 1][0], knots[k][0], knots[k][2]
            d = sub(b, a)
            side = [d[2], 0.0, -d[0]]
            n = flat_len(side)
            side = [side[0] / n * bend, 0.0, side[2] / n * bend] if n > 0 else [0, 0, 0]
            h1 = add(add(a, mul(d, 1 / 3)), side)
            h2 = add(add(a, mul(d, 2 / 3)), side)
            lift = [0, EYE + SURFACE, 0]
            pts += [add(h1, lift), add(h2, lift), add(b, lift)]
            self.road(k, a, h1, h2, b, bend)
        self.points = pts
        for k, (p, pad, _) in enumerate(knots):
            if pad:
                self.pad(len([1 for q in knots[:k] if q[1]]), p)

    def road(self, k, a, h1, h2, b, bend):
        t = self.theme
        if abs(a[1] - b[1]) > 1e-6:
            d = sub(b, a)
            length = math.sqrt(d[0] ** 2 + d[1] ** 2 + d[2] ** 2) + 0.3
            pitch = -math.degrees(math.atan2(d[1], flat_len(d)))
            thick = max(a[1], b[1]) + 1.0
            mid = mul(add(a, b), 0.5)
            fd = flat_dir(a, b)
            # the slab's top face runs through a and b; its body reaches below the ground
            s = math.sin(math.radians(-pitch))
            c = math.cos(math.radians(pitch))
            normal = [-fd[0] * s, c, -fd[2] * s]
            centre = sub(add(mid, [0, SURFACE, 0]), mul(normal, thick / 2))
            self.terrain.append(mesh_node(f"Ramp{k}", "box", centre, [ROAD_WIDTH, thick, length],
                                          t["road"], [pitch, yaw_of(fd), 0]))
            for j in range(9):
                self.samples.append(add(a, mul(d, j / 8)))
            return
        steps = 1 if abs(bend) < 1e-6 else 8
        prev = a
        for j in range(1, steps + 1):
            q = bezier(a, h1, h2, b, j / steps)
            d = sub(q, prev)
            length = flat_len(d) + (0.4 if steps > 1 else 0.0)
            mid = mul(add(prev, q), 0.5)
            yaw = yaw_of(d)
            top = prev[1] + SURFACE
            name = f"Road{k}" + (f"_{j}" if steps > 1 else "")
            self.terrain.append(mesh_node(name, "box", [mid[0], top - 0.15, mid[2]],
                                          [ROAD_WIDTH, 0.3, length], t["road"], [0, yaw, 0]))
            if prev[1] > 0.2:
                self.terrain.append(mesh_node(name + "Wall", "box",
                                              [mid[0], (top - 0.3) / 2, mid[2]],
                                              [ROAD_WIDTH + 0.3, top - 0.3, length], t["stone"],
                                              [0, yaw, 0]))
            for s in range(4):
                self.samples.append(add(prev, mul(d, s / 4)))
            prev = q
        self.samples.append(b)

    def pad(self, index, p):
        top = p[1] + SURFACE + 0.01  # a hair above the roads that meet it, so they do not flicker
        height = top + 0.15
        # the cylinder primitive is 2 m tall and 1 m across
        self.terrain.append(mesh_node(f"Pad{index}", "cylinder", [p[0], top - height / 2, p[2]],
                                      [2 * PAD_RADIUS, height / 2, 2 * PAD_RADIUS],
                                      self.theme["pad"], collider="MeshCollider"))

    # --- what stands beside the path --------------------------------------------------------
    def ground_block(self, name, pos, size, color=None):
        """A block of terrain whose top is at pos's height."""
        h = pos[1]
        self.terrain.append(mesh_node(name, "box", [pos[0], h / 2, pos[2]],
                                      [size[0], h, size[1]], color or self.theme["stone"]))

    def kerb(self, name, pos, size):
        """A low wall round the top of a raised block: a guard beside a raised stop walks
        towards the player until the wall holds it, in view, rather than stepping off into
        the ground below the stop, where it could neither reach the player nor be seen."""
        w, d = size
        top = pos[1] + KERB_HEIGHT / 2
        t = KERB_THICKNESS
        sides = [([0, -(d - t) / 2], [w, t]), ([0, (d - t) / 2], [w, t]),
                 ([-(w - t) / 2, 0], [t, d - 2 * t]), ([(w - t) / 2, 0], [t, d - 2 * t])]
        for j, (off, (sx, sz)) in enumerate(sides):
            self.terrain.append(mesh_node(f"{name}_{j + 1}", "box",
                                          [pos[0] + off[0], top, pos[2] + off[1]],
                                          [sx, KERB_HEIGHT, sz], self.theme["stone"]))

    def enemies(self):
        out = []
        for k, e in enumerate(self.d.get("enemies", [])):
            # beside a raised stop a guard stands on a ledge at the stop's height, in view
            stop_h = self.stops[e["wp"]][1]
            h = float(e.get("h", stop_h))
            if "h" not in e and stop_h > 0:
                e = dict(e, ledge=[2.4, 2.4])
            p = self.at(e["wp"], e["at"], y=h)
            name = f"Enemy{k + 1}"
            kind = e.get("kind", "guard")
            if h > 0:
                if e.get("ledge"):
                    self.ground_block(f"Ledge{name}", p, e["ledge"])
                else:
                    self.ground_block(f"Stand{name}", p, [1.4, 1.4])
            if h > 0 and e.get("ledge") and stop_h > 0:
                self.kerb(f"Kerb{name}", p, e["ledge"])
            face = self.stops[e["wp"]]
            yaw = yaw_of(sub(face, p))
            prefab = "prefabs/animal.json" if kind == "animal" else "prefabs/enemy.json"
            node = {"prefab": prefab, "name": name, "position": r3(p), "rotation": r3([0, yaw, 0])}
            fields = {}
            if h > 0 and not e.get("ledge"):
                fields["onPlatform"] = True
            if e.get("axe"):
                fields["hasAxe"] = True
            if fields:
                node["overrides"] = {":EnemyController": fields}
            out.append(node)
            self.keep_clear.append((p, 3.0))
            self.keep_clear.append((mul(add(p, self.stops[e["wp"]]), 0.5), 3.0))
        return out

    def slots(self):
        out = []
        # An animal takes five balloons and runs in at 2 m/s: in balloon mode its stop can hold
        # nothing that a slot adds.
        animal_stops = {e["wp"] for e in self.d.get("enemies", []) if e.get("kind") == "animal"}
        for k, s in enumerate(self.d.get("slots", [])):
            if s["wp"] in animal_stops:
                raise SystemExit(f"level {self.d['n']}: slot {k + 1} stands at stop {s['wp']}, "
                                 "which has an animal")
            h = float(s.get("h", 0))
            p = self.at(s["wp"], s["at"], y=h)
            if h > 0:
                self.ground_block(f"Ledge{k + 1}", p, [7, 7])
            if self.stops[s["wp"]][1] > 0:
                self.kerb(f"Kerb{k + 1}", p, [7, 7])
            comp = {"type": "InsertActivator"}
            for key, names in LISTS.items():
                chosen = s.get(key, names)
                comp[key] = [INSERTS + n + ".json" for n in chosen]
            comp["posComparer"] = f"/Waypoints/Waypoint{self.knot_of_stop[s['wp']]}"
            f, _ = self.frame(s["wp"])
            yaw = yaw_of(sub(self.stops[s["wp"]], p))  # an insert shows its +z side to the stop
            out.append({"name": f"InsertSlot{k + 1}", "position": r3(p),
                        "rotation": r3([0, yaw, 0]), "components": [comp]})
            self.keep_clear.append((p, 6.0))
        return out

    def barrels(self):
        out = []
        for k, b in enumerate(self.d.get("barrels", [])):
            p = self.at(b["wp"], b["at"], y=float(b.get("h", 0)))
            out.append({"prefab": "prefabs/barrel.json", "name": f"Barrel{k + 1}",
                        "position": r3(p)})
            self.keep_clear.append((p, 2.5))
        return out

    def props(self):
        out = []
        for b in self.d.get("props", []):
            p = self.at(b["wp"], b["at"], y=float(b.get("h", 0)))
            yaw = self.rng.randrange(0, 90)
            out.append(crate(p, yaw) if b.get("kind", "crate") == "crate" else jar(p, yaw))
            self.keep_clear.append((p, 2.0))
        return out

    def cover(self):
        for k, c in enumerate(self.d.get("cover", [])):
            p = self.at(c["wp"], c["at"], y=0)
            w, h, dd = c.get("size", [2.4, 1.0, 0.5])
            f, _ = self.frame(c["wp"])
            yaw = yaw_of(sub(self.stops[c["wp"]], p))
            self.terrain.append(mesh_node(f"Cover{k + 1}", "box", [p[0], h / 2, p[2]],
                                          [w, h, dd], self.theme["stone"], [0, yaw, 0]))

    def air(self):
        out = []
        watches = {}
        for k, dr in enumerate(self.d.get("drones", [])):
            off = dr["at"]
            p = self.at(dr["wp"], [off[0], off[2]], y=self.stops[dr["wp"]][1] + EYE + off[1])
            f, _ = self.frame(dr["wp"])
            node = {"prefab": "prefabs/drone.json", "name": f"Drone{k + 1}", "position": r3(p),
                    "rotation": r3([0, yaw_of(sub(self.stops[dr["wp"]], p)), 0])}
            out.append(node)
            watches.setdefault(dr["wp"], []).append(f"/Air/Drone{k + 1}")
        watch_nodes = []
        for i, (wp, targets) in enumerate(sorted(watches.items())):
            knot = self.knot_of_stop[wp]
            watch_nodes.append({"name": f"DroneWatch{i + 1}",
                                "position": r3(add(self.stops[wp], [0, EYE, 0])),
                                "components": [{"type": "ActivateOnApproach", "waypoint": knot,
                                                "targets": targets}]})
        heli = self.d.get("helicopter")
        if heli:
            end = len(self.stops) - 1
            p = self.at(end, [heli[0], heli[2]], y=heli[1])
            out.append({"prefab": "prefabs/helicopter.json", "name": "Helicopter",
                        "position": r3(p), "rotation": r3([0, yaw_of(sub(self.stops[end], p)), 4])})
        return watch_nodes + out

    # --- scenery ------------------------------------------------------------------------------
    def clear_of(self, p, margin):
        for s in self.samples:
            if math.hypot(p[0] - s[0], p[2] - s[2]) < margin:
                return False
        for q, r in self.keep_clear:
            if math.hypot(p[0] - q[0], p[2] - q[2]) < r + 1.5:
                return False
        return True

    def scenery(self):
        xs = [s[0] for s in self.samples]
        zs = [s[2] for s in self.samples]
        lo = [min(xs) - 26, min(zs) - 14]
        hi = [max(xs) + 26, max(zs) + 30]
        t = self.theme
        out = []
        want = int(self.d.get("trees", 24))
        tries = 0
        while len(out) < want and tries < 4000:
            tries += 1
            p = [self.rng.uniform(lo[0], hi[0]), 0, self.rng.uniform(lo[1], hi[1])]
            if not self.clear_of(p, 6.5):
                continue
            if self.rng.random() < 0.18:
                s = self.rng.uniform(0.9, 2.1)
                out.append(mesh_node("Rock", "sphere", [p[0], s * 0.3, p[2]],
                                     [s, s * 0.7, s * 0.9], t["rock"],
                                     [0, self.rng.uniform(0, 360), 0]))
                continue
            h = self.rng.uniform(0.65, 1.1)
            crown = self.rng.choice(t["crown"])
            w = h * 2.2
            out.append({"name": "Tree", "position": r3(p),
                        "rotation": r3([0, self.rng.uniform(0, 360), 0]), "children": [
                            mesh_node("Trunk", "cylinder", [0, h, 0], [0.35, h, 0.35],
                                      t["trunk"]),
                            mesh_node("Crown", "cone", [0, 1.85 * h, 0],
                                      [w, 3 * h, w], crown, collider=None)]})
        self.bounds = (lo, hi)
        return out

    def check_budget(self):
        """Refuses a stop that no play can answer: more than one armed guard (an insert may arm
        one of its own, so an armed guard shares its stop with no slot) or more threat than the
        gauge holds."""
        threat, armed = {}, {}
        for e in self.d.get("enemies", []):
            animal = e.get("kind") == "animal"
            cost = THREAT["animal"] if animal else THREAT["guard"] + THREAT["axe"] * bool(e.get("axe"))
            threat[e["wp"]] = threat.get(e["wp"], 0) + cost
            armed[e["wp"]] = armed.get(e["wp"], 0) + bool(e.get("axe"))
        for s in self.d.get("slots", []):
            threat[s["wp"]] = threat.get(s["wp"], 0) + THREAT["slot"]
            armed[s["wp"]] = armed.get(s["wp"], 0) + (self.n >= 9)
        crowd = {}
        for e in self.d.get("enemies", []):
            crowd[e["wp"]] = crowd.get(e["wp"], 0) + 1
        for s in self.d.get("slots", []):
            crowd[s["wp"]] = crowd.get(s["wp"], 0) + 1
        for e in self.d.get("enemies", []):
            if e.get("axe") and crowd[e["wp"]] > 1:
                raise SystemExit(f"level {self.n}: the armed guard of stop {e['wp']} has company")
        for wp in sorted(threat):
            if armed[wp] > 1:
                raise SystemExit(f"level {self.n}: stop {wp} may hold {armed[wp]} armed guards, "
                                 "one at most")
            if threat[wp] > STOP_BUDGET:
                raise SystemExit(f"level {self.n}: stop {wp} asks for {threat[wp]} balloons, "
                                 f"{STOP_BUDGET} at most")

    def build(self):
        self.check_budget()
        self.build_path()
        enemies = self.enemies()
        slots = self.slots()
        barrels = self.barrels()
        props = self.props()
        self.cover()
        air = self.air()
        for s in self.stops:
            self.keep_clear.append((s, 4.0))
        scenery = self.scenery()
        lo, hi = self.bounds
        base = mesh_node("Base", "box", [(lo[0] + hi[0]) / 2, -0.5, (lo[1] + hi[1]) / 2],
                         [hi[0] - lo[0] + 60, 1, hi[1] - lo[1] + 60], self.theme["base"])
        waypoints = [{"name": f"Waypoint{k}", "position": r3(add(p, [0, EYE + SURFACE, 0]))}
                     for k, (p, _, _) in enumerate(self.knots) if k > 0]
        children = [
            {"name": "Path", "components": [{"type": "BezierSpline", "points":
                                             [r3(p) for p in self.points],
                                             "twists": [0] * len(self.points)}]},
            {"name": "Terrain", "children": [base] + self.terrain},
            {"name": "Waypoints", "children": waypoints},
            {"name": "Enemies", "children": enemies},
            {"name": "InsertSlots", "children": slots},
            {"name": "Scenery", "children": scenery},
            {"name": "Props", "children": barrels + props},
        ]
        if air:
            children.insert(4, {"name": "Air", "children": air})
        return {"node": {"name": f"Level{self.n:02d}", "children": children}}


def dump(value, indent=0):
    """JSON with one line per leaf node, so that diffs of level files stay readable."""
    pad = " " * indent
    if isinstance(value, dict) and ("children" in value or "node" in value or "nodes" in value):
        lines = []
        for k, v in value.items():
            lines.append(f'{pad} "{k}": ' + dump(v, indent + 1).lstrip())
        return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    if isinstance(value, list) and value and isinstance(value[0], dict):
        return pad + "[\n" + ",\n".join(dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    return pad + json.dumps(value, separators=(", ", ": "))


def main(argv):
    descs = json.loads((ROOT / "tools" / "levels.json").read_text())["levels"]
    wanted = {int(a) for a in argv[1:]}
    for desc in descs:
        if wanted and desc["n"] not in wanted:
            continue
        doc = Level(desc).build()
        out = ROOT / "assets" / "levels" / f"level{desc['n']:02d}.json"
        out.write_text(dump(doc) + "\n")
        print(f"wrote {out.relative_to(ROOT)}")


if __name__ == "__main__":
    main(sys.argv)
