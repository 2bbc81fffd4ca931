#pragma once
// An insertion slot of a level template. Before its first frame it picks one insert template
// from its lists, under rules that follow the level number, and clones it into place. The two
// statics count what the slots of the current scene have chosen; SceneController resets them
// when a scene is created.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;

class InsertActivator : public Behaviour {
  ARC_COMPONENT(InsertActivator)

  std::vector<Ref<Node>> allInserts;  // the simple inserts; the working candidates after setup
  std::vector<Ref<Node>> trapInserts;
  std::vector<Ref<Node>> buildingInserts;
  std::vector<Ref<Node>> animalInserts;
  Ref<Node> posComparer;  // handed to the chosen insert: armed enemies need a clear line to it

  static inline int simple = 0;              // simple inserts chosen in this scene
  static inline bool spawnedAnimal = false;  // an insert tagged "withAnimal" was chosen

  void reflect(Reflector& r) override;
  void start() override;

 private:
  void gatherCandidates(int level);
  int drawCandidate(int level, int simpleCount) const;
  void place(const Node& insert);
};

}  // namespace arc
