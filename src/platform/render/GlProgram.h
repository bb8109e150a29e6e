#pragma once
// Building a GL program from the sources of its vertex and fragment shaders.
#include <string>

namespace dl {

class GlProgram {
 public:
  /// Compiles and links both stages; throws std::runtime_error naming `what` and
  /// the driver's log when either stage does not compile or the two do not link.
  static unsigned build(const std::string& vertexSource, const std::string& fragmentSource, const std::string& what);
};

}  // namespace dl
