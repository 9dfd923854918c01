// The win overlay laid over a solved question screen.
#pragma once

namespace glimora {

class QuestionScreen;

// Builds the overlay and grants the level bonus; false when it does nothing.
bool showWinGroup(QuestionScreen& q);

}  // namespace glimora
