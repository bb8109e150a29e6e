#pragma once
// Calls its bindings once, on the scene's first frame, after every component has
// started: scene wiring that begins something as the scene opens (the gameplay
// scene's intro, with no start screen of its own before it).
//
//   { "type": "StartCalls", "calls": [ { "target": "/Game", "operation": "AtStartGame" } ] }
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Binding.h"

namespace dl {

class StartCalls : public Component {
 public:
  std::vector<Binding> calls;

  void update() override;

 private:
  bool called_ = false;
};

}  // namespace dl
