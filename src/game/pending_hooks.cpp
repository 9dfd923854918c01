// Stand-ins for the win overlay, the tutorial and the hint menu until they are built.
#include "game/hint_menu.h"
#include "game/tutorial.h"
#include "game/win_screen.h"

namespace glimora {

bool showWinGroup(QuestionScreen&) { return false; }
void showTutorial(QuestionScreen&) {}
void showHintMenu(const std::string&) {}

}  // namespace glimora
