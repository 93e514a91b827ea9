/*
 * Holds the one Environment, created with its defaults on first use.
 */
#include "automation/environment.h"

namespace automation {

Environment& Env() {
  static Environment env;
  return env;
}

}  // namespace automation
