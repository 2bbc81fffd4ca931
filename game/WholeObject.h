#pragma once
// The scene object that a node of a loose object belongs to, as a whole: what a balloon carries
// off and what a stroke marker stands for.
namespace arc {

class Node;

// The node's root when that root is one object: a live enemy or animal (tagged "Enemy"), a dead
// one or a cut-off holder (named "cutOff", "cutOff1", "cutOff2"), or a drone, barrel or prop
// (each carries a rigid body). A root that is none of these only groups things, as a level
// does: then the outermost ancestor of the node that carries a rigid body, or the node itself.
Node& wholeObjectOf(Node& node);

}  // namespace arc
