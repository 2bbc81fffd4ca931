#pragma once
// The scene object that a node of a loose object belongs to, as a whole: what a balloon carries
// off and what a stroke marker stands for.
namespace arc {

class Node;

// The node's root when that root is one object: an enemy or animal (tagged "Enemy", or once dead
// still carrying its rigid body), a drone, barrel, prop or cut-off holder (each with a rigid
// body). A root that is neither only groups things, as a level does: then the outermost
// ancestor of the node that carries a rigid body, or the node itself.
Node& wholeObjectOf(Node& node);

}  // namespace arc
