// The first-play tutorial over the question screen.
#pragma once

namespace glimora {

class QuestionScreen;

void showTutorial(QuestionScreen& q);

}  // namespace glimora
