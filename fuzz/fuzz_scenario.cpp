// The scenario parser: any line is split into tokens or refused, and any token
// reads as a finite number, a whole number and an argument, or is refused.
#include <sstream>

#include "FuzzSupport.h"
#include "platform/scenario/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::ostringstream out;
  static dl::ScenarioContext context(dl::fuzz::engine(), out);
  std::istringstream lines{std::string(dl::fuzz::text(data, size))};
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<dl::ScenarioToken> tokens;
    try {
      tokens = dl::ScenarioRunner::tokenize(line);
    } catch (const dl::ScenarioError&) {
      continue;
    }
    for (const dl::ScenarioToken& token : tokens) {
      for (auto read : {+[](dl::ScenarioContext& c, const dl::ScenarioToken& t) { (void)c.number(t); },
                        +[](dl::ScenarioContext& c, const dl::ScenarioToken& t) { (void)c.integer(t); },
                        +[](dl::ScenarioContext& c, const dl::ScenarioToken& t) { (void)c.argument(t); },
                        +[](dl::ScenarioContext& c, const dl::ScenarioToken& t) { (void)c.optionalDt({t}, 0); }}) {
        try {
          read(context, token);
        } catch (const dl::ScenarioError&) {
        }
      }
    }
  }
  out.str({});
  return 0;
}
