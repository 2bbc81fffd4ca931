/*
 * Turns JSON documents into animation clips and animator controllers and caches them by path.
 * AnimLibrary reads a document and passes it to parseClip or parseController, whose nested readers
 * throw ParseError at the first fault; those two entry points turn it into a null result and an
 * error text. A controller is read in a fixed order, parameters, then states, then transitions,
 * because later parts refer to earlier ones by name and store indices. A state that names a clip
 * file goes back through the library, so clips are shared between controllers.
 */
#include "platform/anim/AnimLoader.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/JsonRead.h"

namespace arc {
namespace {

using nlohmann::json;

// Thrown inside the parsers only, caught at their entry points.
struct ParseError {
  std::string message;
};

// Builds messages such as "walk.json at /bones/hip: ..."; an empty location is shown as "/". Being
// noreturn, it lets callers use a value right after a failed check without another branch.
[[noreturn]] void fail(const std::string& file, const std::string& at, const std::string& what) {
  throw ParseError{file + " at " + (at.empty() ? "/" : at) + ": " + what};
}

// Type and range are checked apart so the message tells which one failed: 1e39 is a valid JSON
// number but too large for a float.
float number(const json& v, const std::string& file, const std::string& at) {
  float out = 0;
  if (!v.is_number()) fail(file, at, "expected a number");
  if (!jsonFloat(v, out)) fail(file, at, "number out of range for float");
  return out;
}

// The pointer refers into obj, so it is good only while the document lives unchanged. On a value
// that is not an object the lookup finds nothing, which is why callers check the type first to
// give a clear message.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// Reads keys in file order and passes x, y, z through convert, so positions and rotations share
// one reader. For example, [0.5, 0, 1, 0] becomes a key at time 0.5 with the value made from (0,
// 1, 0). An empty array gives a track without keys.
template <class V, class Convert>
std::vector<Keyframe<V>> readKeys(const json& v, const std::string& file, const std::string& at,
                                  Convert convert) {
  if (!v.is_array()) fail(file, at, "expected an array of keys [t, x, y, z]");
  std::vector<Keyframe<V>> keys;
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string here = at + "/" + std::to_string(i);
    const json& k = v[i];
    if (!k.is_array() || k.size() != 4) fail(file, here, "expected a key [t, x, y, z]");
    Vec3 xyz{number(k[1], file, here + "/1"), number(k[2], file, here + "/2"),
             number(k[3], file, here + "/3")};
    const float t = number(k[0], file, here + "/0");
    if (t < 0) fail(file, here + "/0", "key time must not be negative");
    // Equal times are accepted, so two keys may share a moment; only a step backwards is refused.
    if (!keys.empty() && t < keys.back().time)
      fail(file, here + "/0", "key times must not decrease");
    keys.push_back({t, convert(xyz)});
  }
  return keys;
}

void readEvents(const json& v, const std::string& file, const std::string& clipAt,
                AnimationClip& clip) {
  if (!v.is_array()) fail(file, clipAt + "/events", "expected an array");
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string at = clipAt + "/events/" + std::to_string(i);
    const json& e = v[i];
    if (!e.is_object()) fail(file, at, "expected an object {\"time\", \"function\"}");
    AnimationEvent ev;
    const json* time = member(e, "time");
    if (!time) fail(file, at + "/time", "missing");
    ev.time = number(*time, file, at + "/time");
    // Event times are fractions of the clip, unlike key times: 0.25 in a clip of 2 s is the moment
    // 0.5 s.
    if (ev.time < 0 || ev.time > 1)
      fail(file, at + "/time", "expected a normalised time in [0, 1]");
    const json* fn = member(e, "function");
    if (!fn || !fn->is_string() || fn->get<std::string>().empty())
      fail(file, at + "/function", "expected the name of an operation");
    ev.function = fn->get<std::string>();
    // An event carries at most one argument: "int" is taken before "float", and "float" before
    // "string". With none of them, the argument keeps its default.
    if (const json* a = member(e, "int")) {
      int64_t i = 0;
      // The bounds make the later narrowing to int lossless.
      if (!jsonInt(*a, INT32_MIN, INT32_MAX, i))
        fail(file, at + "/int", "expected a 32-bit integer");
      ev.argument.kind = OpArg::Kind::Int;
      ev.argument.i = int(i);
    } else if (const json* f = member(e, "float")) {
      ev.argument.kind = OpArg::Kind::Float;
      ev.argument.f = number(*f, file, at + "/float");
    } else if (const json* s = member(e, "string")) {
      if (!s->is_string()) fail(file, at + "/string", "expected a string");
      ev.argument.kind = OpArg::Kind::String;
      ev.argument.s = s->get<std::string>();
    }
    clip.events.push_back(std::move(ev));
  }
  // Events may be written in any order; the stable sort keeps file order among those with the same
  // time.
  std::stable_sort(
      clip.events.begin(), clip.events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

std::shared_ptr<AnimationClip> readClip(const json& doc, const std::string& file,
                                        const std::string& at) {
  if (!doc.is_object()) fail(file, at, "expected a clip object");
  auto clip = std::make_shared<AnimationClip>();
  // Latest key time over the bone tracks and root motion, used as the length when none is given.
  // Bone keys ending at 0.8 and root motion ending at 1.2 give a length of 1.2.
  float lastKey = 0;
  const auto toVec = [](const Vec3& v) { return v; };
  // Rotation keys are written as Euler angles and stored as quaternions.
  const auto toQuat = [](const Vec3& e) { return fromEuler(e); };
  if (const json* bones = member(doc, "bones")) {
    if (!bones->is_object()) fail(file, at + "/bones", "expected an object of bone paths");
    for (const auto& [path, track] : bones->items()) {
      const std::string here = at + "/bones/" + path;
      if (!track.is_object()) fail(file, here, "expected {\"position\", \"rotation\"}");
      BoneTrack bt;
      bt.path = path;
      for (const auto& [key, value] : track.items()) {
        if (key == "position")
          bt.position.keys = readKeys<Vec3>(value, file, here + "/position", toVec);
        else if (key == "rotation")
          bt.rotation.keys = readKeys<Quat>(value, file, here + "/rotation", toQuat);
        else
          fail(file, here + "/" + key, "unknown track (position or rotation)");
      }
      lastKey = std::max({lastKey, bt.position.duration(), bt.rotation.duration()});
      clip->tracks.push_back(std::move(bt));
    }
  }
  for (const auto& [key, value] : doc.items()) {
    // Bones were read above; keys that begin with "//" or "_" are notes for people and are
    // skipped.
    if (key == "bones" || key.rfind("//", 0) == 0 || key.rfind('_', 0) == 0) continue;
    if (key == "length") {
      clip->length = number(value, file, at + "/length");
      if (clip->length <= 0) fail(file, at + "/length", "expected a positive number of seconds");
    } else if (key == "loop") {
      if (!value.is_boolean()) fail(file, at + "/loop", "expected true or false");
      clip->loop = value.get<bool>();
    } else if (key == "rootMotion") {
      clip->rootMotion.keys = readKeys<Vec3>(value, file, at + "/rootMotion", toVec);
      lastKey = std::max(lastKey, clip->rootMotion.duration());
    } else if (key == "events") {
      readEvents(value, file, at, *clip);
    } else if (key == "name") {
      if (!value.is_string()) fail(file, at + "/name", "expected a string");
      clip->name = value.get<std::string>();
    } else {
      // Refusing unknown keys makes a misspelt one an error instead of a setting that silently has
      // no effect.
      fail(file, at + "/" + key, "unknown clip key");
    }
  }
  // A single-pose clip has no span of its own: give it one second so that time still moves.
  if (!member(doc, "length")) clip->length = lastKey > 0 ? lastKey : 1.0f;
  return clip;
}

ParameterType readParameterType(const json& v, const std::string& file, const std::string& at) {
  // A value that is not a string becomes an empty name, matches nothing below and ends in the same
  // error.
  const std::string name = v.is_string() ? v.get<std::string>() : "";
  if (name == "float") return ParameterType::Float;
  if (name == "bool") return ParameterType::Bool;
  if (name == "trigger") return ParameterType::Trigger;
  fail(file, at, "expected \"float\", \"bool\" or \"trigger\"");
}

void readParameters(const json& v, const std::string& file, AnimatorController& c) {
  if (!v.is_object()) fail(file, "/parameters", "expected an object of parameter names");
  for (const auto& [name, declared] : v.items()) {
    const std::string at = "/parameters/" + name;
    AnimatorParameter p;
    p.name = name;
    // Two forms are accepted: "speed": "float", or an object with "type" and an optional
    // "default".
    if (declared.is_object()) {
      const json* type = member(declared, "type");
      if (!type) fail(file, at + "/type", "missing");
      p.type = readParameterType(*type, file, at + "/type");
      if (const json* d = member(declared, "default")) {
        // Defaults share one float field, so for bools and triggers true is stored as 1 and false
        // as 0.
        if (p.type == ParameterType::Float)
          p.defaultValue = number(*d, file, at + "/default");
        else if (d->is_boolean())
          p.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        else
          fail(file, at + "/default", "expected true or false");
      }
    } else {
      p.type = readParameterType(declared, file, at);
    }
    c.parameters.push_back(std::move(p));
  }
}

// Finds only states already in the controller, so it must not be called before they are all read.
int stateIndex(const AnimatorController& c, const json& v, const std::string& file,
               const std::string& at) {
  if (!v.is_string()) fail(file, at, "expected a state name");
  const int i = c.findState(v.get<std::string>());
  if (i < 0) fail(file, at, "no state named \"" + v.get<std::string>() + "\"");
  return i;
}

// Gives each bone path one index per controller, on first use. If one state moves hip and spine (0
// and 1) and the next moves spine and arm, the second gets 1 and 2.
int boneIndex(AnimatorController& c, const std::string& path) {
  auto it = std::find(c.bones.begin(), c.bones.end(), path);
  if (it != c.bones.end()) return int(it - c.bones.begin());
  c.bones.push_back(path);
  return int(c.bones.size()) - 1;
}

void readState(const json& v, const std::string& file, const std::string& at,
               AnimatorController& c) {
  if (!v.is_object()) fail(file, at, "expected a state object");
  AnimatorState s;
  const json* name = member(v, "name");
  if (!name || !name->is_string() || name->get<std::string>().empty())
    fail(file, at + "/name", "expected a state name");
  s.name = name->get<std::string>();
  // Transitions refer to states by name, so a second state with the same name would be ambiguous.
  if (c.findState(s.name) >= 0) fail(file, at + "/name", "a second state named \"" + s.name + "\"");
  s.hash = animatorStateHash(s.name);
  const json* clip = member(v, "clip");
  if (!clip) fail(file, at + "/clip", "missing");
  // A string names a clip file, loaded through the shared cache; anything else is read as a clip
  // written inline, which belongs to this state alone.
  if (clip->is_string()) {
    std::string error;
    s.clip = AnimLibrary::instance().clip(clip->get<std::string>(), error);
    // The fault is in the clip's own file: name it first.
    if (!s.clip) throw ParseError{error + " (used by " + file + " at " + at + "/clip)"};
  } else {
    s.clip = readClip(*clip, file, at + "/clip");
  }
  if (const json* speed = member(v, "speed")) s.speed = number(*speed, file, at + "/speed");
  if (const json* off = member(v, "cycleOffset")) {
    if (off->is_string()) {
      // The parameter must already be declared. A missing one gives a negative index, which the
      // first test catches before it is used to index the list.
      s.cycleOffsetParameter = c.findParameter(off->get<std::string>());
      if (s.cycleOffsetParameter < 0 ||
          c.parameters[size_t(s.cycleOffsetParameter)].type != ParameterType::Float)
        fail(file, at + "/cycleOffset", "no float parameter \"" + off->get<std::string>() + "\"");
    } else {
      s.cycleOffset = number(*off, file, at + "/cycleOffset");
    }
  }
  // trackBones runs parallel to the clip's tracks: entry i is the controller's bone for track i.
  // It is kept in the state because a shared clip can be used by controllers that number their
  // bones differently.
  for (const BoneTrack& t : s.clip->tracks)
    s.trackBones.push_back(boneIndex(c, t.path));
  c.states.push_back(std::move(s));
}

TransitionCondition readCondition(const json& v, const std::string& file, const std::string& at,
                                  const AnimatorController& c) {
  if (!v.is_object()) fail(file, at, "expected a condition object");
  const json* param = member(v, "param");
  if (!param || !param->is_string()) fail(file, at + "/param", "expected a parameter name");
  TransitionCondition cond;
  cond.parameter = c.findParameter(param->get<std::string>());
  if (cond.parameter < 0)
    fail(file, at + "/param", "no parameter \"" + param->get<std::string>() + "\"");
  const ParameterType type = c.parameters[size_t(cond.parameter)].type;
  if (type == ParameterType::Float) {
    // If both are present, "greater" wins and "less" is not read; a range takes two conditions.
    if (const json* g = member(v, "greater")) {
      cond.mode = ConditionMode::Greater;
      cond.threshold = number(*g, file, at + "/greater");
    } else if (const json* l = member(v, "less")) {
      cond.mode = ConditionMode::Less;
      cond.threshold = number(*l, file, at + "/less");
    } else {
      fail(file, at, "a float parameter needs \"greater\" or \"less\"");
    }
  } else if (const json* is = member(v, "is")) {
    if (!is->is_boolean()) fail(file, at + "/is", "expected true or false");
    // "is": false is accepted for a bool but refused for a trigger.
    if (type == ParameterType::Trigger && !is->get<bool>())
      fail(file, at + "/is", "a trigger condition can only wait for the trigger");
    cond.mode = is->get<bool>() ? ConditionMode::IsTrue : ConditionMode::IsFalse;
  }
  // A bool or trigger condition without "is" keeps the mode that TransitionCondition starts with.
  return cond;
}

void readTransition(const json& v, const std::string& file, const std::string& at,
                    AnimatorController& c) {
  if (!v.is_object()) fail(file, at, "expected a transition object");
  AnimatorTransition t;
  const json* from = member(v, "from");
  if (!from) fail(file, at + "/from", "missing");
  // "*" is stored as -1 and stands for no particular source state; other names must exist.
  t.from = (from->is_string() && from->get<std::string>() == "*")
               ? -1
               : stateIndex(c, *from, file, at + "/from");
  const json* to = member(v, "to");
  if (!to) fail(file, at + "/to", "missing");
  t.to = stateIndex(c, *to, file, at + "/to");
  if (const json* d = member(v, "duration")) {
    t.duration = number(*d, file, at + "/duration");
    if (t.duration < 0) fail(file, at + "/duration", "must not be negative");
  }
  if (const json* e = member(v, "exitTime")) {
    // A separate flag is needed because 0 is a valid exit time and differs from having none.
    t.hasExitTime = true;
    t.exitTime = number(*e, file, at + "/exitTime");
    if (t.exitTime < 0) fail(file, at + "/exitTime", "must not be negative");
  }
  if (const json* conds = member(v, "conditions")) {
    if (!conds->is_array()) fail(file, at + "/conditions", "expected an array");
    for (size_t i = 0; i < conds->size(); ++i)
      t.conditions.push_back(
          readCondition((*conds)[i], file, at + "/conditions/" + std::to_string(i), c));
  }
  // Without either the transition would fire every frame.
  if (t.conditions.empty() && !t.hasExitTime)
    fail(file, at, "a transition needs conditions or an exit time");
  c.transitions.push_back(std::move(t));
}

std::shared_ptr<AnimatorController> readController(const json& doc, const std::string& file) {
  if (!doc.is_object()) fail(file, "", "expected a controller object");
  auto c = std::make_shared<AnimatorController>();
  c->path = file;
  // Checks the key names in a pass of their own, since the sections below are read in a fixed
  // order whatever their order in the file.
  for (const auto& [key, value] : doc.items())
    if (key != "parameters" && key != "states" && key != "transitions" && key != "defaultState" &&
        key.rfind("//", 0) != 0 && key.rfind('_', 0) != 0)
      fail(file, "/" + key, "unknown controller key");
  // Parameters come first because a state's cycleOffset and the transition conditions look them
  // up.
  if (const json* p = member(doc, "parameters")) readParameters(*p, file, *c);
  const json* states = member(doc, "states");
  if (!states || !states->is_array() || states->empty())
    fail(file, "/states", "expected an array of at least one state");
  for (size_t i = 0; i < states->size(); ++i)
    readState((*states)[i], file, "/states/" + std::to_string(i), *c);
  // Looked up only now that the states exist; without the key, the controller's initial default
  // stays.
  if (const json* d = member(doc, "defaultState"))
    c->defaultState = stateIndex(*c, *d, file, "/defaultState");
  if (const json* ts = member(doc, "transitions")) {
    if (!ts->is_array()) fail(file, "/transitions", "expected an array");
    for (size_t i = 0; i < ts->size(); ++i)
      readTransition((*ts)[i], file, "/transitions/" + std::to_string(i), *c);
  }
  return c;
}

}  // namespace

AnimLibrary& AnimLibrary::instance() {
  static AnimLibrary library;
  return library;
}

std::shared_ptr<const AnimatorController> AnimLibrary::controller(const std::string& path,
                                                                  std::string& error) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  json doc;
  if (!Assets::instance().readJson(path, doc, error)) return nullptr;
  auto c = parseController(doc, path, error);
  // Only successes are cached, so a failed path is read again on the next request. On a cache hit
  // error is left untouched.
  if (c) controllers_[path] = c;
  return c;
}

std::shared_ptr<const AnimationClip> AnimLibrary::clip(const std::string& path,
                                                       std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  json doc;
  if (!Assets::instance().readJson(path, doc, error)) return nullptr;
  auto c = parseClip(doc, path, error);
  if (c) clips_[path] = c;
  return c;
}

// Empties the caches only: clips and controllers still held elsewhere live on through their shared
// pointers, and the next request for a path reads its file again.
void AnimLibrary::clear() {
  controllers_.clear();
  clips_.clear();
}

std::shared_ptr<AnimationClip> parseClip(const json& doc, const std::string& file,
                                         std::string& error) {
  try {
    auto clip = readClip(doc, file, "");
    // A clip file without a name takes its path as one; inline clips do not pass through here and
    // keep an empty name.
    if (clip->name.empty()) clip->name = file;
    return clip;
  } catch (const ParseError& e) {
    error = e.message;
    return nullptr;
  }
}

// Either the whole controller is returned or none of it. A fault in a referenced clip file also
// arrives here, because readState rethrows it as a ParseError.
std::shared_ptr<AnimatorController> parseController(const json& doc, const std::string& file,
                                                    std::string& error) {
  try {
    return readController(doc, file);
  } catch (const ParseError& e) {
    error = e.message;
    return nullptr;
  }
}

}  // namespace arc
