#include "screens/pending_actions.h"

namespace glimora {

void closeHintMenu() {}

}  // namespace glimora
