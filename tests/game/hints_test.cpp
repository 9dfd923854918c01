/*
 * Plays the hint buttons of a question against known words: the bomb clears wrong tiles, the
 * reveal places right letters, the key solves the word and the zoom brings up the second picture.
 * Presses go through the real buttons, and the effect is read from the board, the keyboard tiles,
 * the stored counters and the recorded sounds and events. Where the outcome depends on which tile
 * is picked, takeNext settles the choice beforehand. Counters and unlocks outlive a question, so
 * several tests set them before calling open().
 */
#include "game/hints.h"

#include "engine/animation.h"
#include "game/question_fixture.h"

namespace glimora {
namespace {

using HintsTest = QuestionFixture;

HintButton& button(QuestionScreen& q, const std::string& type) {
  return *q.hg()->hintButtons.at(type);
}

std::string labelText(HintButton& b) {
  // The label is a group, and only the child with this name holds the words or the number; without
  // it the result is empty.
  for (auto& c : b.label->children())
    if (c->name == "hintLabelText") return std::static_pointer_cast<engine::Text>(c)->text();
  return {};
}

int visibleWrong(QuestionScreen& q) {
  int n = 0;
  // Counts the keyboard only: a wrong tile that lies on the board is hidden there and is not
  // included.
  for (auto& t : q.kb()->tiles)
    if (!t->isCorrect && t->isVisible) ++n;
  return n;
}

TEST_F(HintsTest, ButtonsStandInRuleOrderWithTheirLabels) {
  open(1);
  const float xs[] = {58, 160, 266};
  for (size_t i = 0; i < options().hintTypes.size(); ++i) {
    auto& b = button(*q, options().hintTypes[i]);
    EXPECT_FLOAT_EQ(b.x, xs[i]);
    EXPECT_FLOAT_EQ(b.y, 440);
  }
  EXPECT_EQ(labelText(button(*q, "key")), "Solve");
  EXPECT_EQ(labelText(button(*q, "reveal")), std::to_string(db().getReveals()));
  // The counter is emptied before the question is opened again, and the fresh button then offers
  // "More" instead of a zero.
  db().changeBombs(-100);
  open(1);
  EXPECT_EQ(labelText(button(*q, "bomb")), "More");
}

TEST_F(HintsTest, TwoBombsAgainstFiveWrongTiles) {
  open(8);  // "adventure": 9 letters and 5 fillers
  ASSERT_EQ(q->wrongLetters().size(), 5u);
  ASSERT_EQ(db().getBombs(), 2);
  auto& bomb = button(*q, "bomb");
  tap(bomb);
  // Five wrong tiles become two, so a bomb takes three. The next one finds just two, takes both
  // and still costs a whole bomb.
  EXPECT_EQ(visibleWrong(*q), 2);
  EXPECT_EQ(db().getBombs(), 1);
  EXPECT_EQ(labelText(bomb), "1");
  EXPECT_TRUE(bomb.isVisible);
  tap(bomb);
  EXPECT_EQ(visibleWrong(*q), 0);
  EXPECT_EQ(db().getBombs(), 0);
  EXPECT_FALSE(bomb.isVisible) << "nothing left to remove";
  EXPECT_EQ(soundCount("bomb_letter"), 2);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "hint_bomb"), 2);
  for (auto& t : q->correctTiles()) EXPECT_TRUE(t->isVisible) << "a bomb never touches a right letter";
}

TEST_F(HintsTest, BombWithNoWrongTileLeftSpendsNothing) {
  open(2);  // "accountability": 14 letters, no filler on the keyboard
  ASSERT_TRUE(q->wrongLetters().empty());
  auto& bomb = button(*q, "bomb");
  tap(bomb);
  EXPECT_EQ(db().getBombs(), 2);
  EXPECT_EQ(soundCount("bomb_letter"), 0);
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "hint_bomb"), 1)
      << "the press is still reported";
  EXPECT_EQ(labelText(bomb), "2");
  EXPECT_EQ(board(), "______________");
}

TEST_F(HintsTest, BombTakesAPlacedWrongTileOffTheBoardForGood) {
  open(1);  // "tiger"
  typeTiles("tigeq");
  ASSERT_EQ(q->canAddLetters(), false);
  auto wrongTile = q->wc()->letters[4]->childTile->originalTile.lock();
  // Makes the placed q the bomb's next pick. Without this the bomb might clear three other tiles
  // and leave the board full.
  takeNext(q->wrongLetters(), std::static_pointer_cast<KeyTile>(wrongTile));
  tap(button(*q, "bomb"));
  EXPECT_EQ(board(), "tige_");
  EXPECT_FALSE(wrongTile->isVisible) << "the letter is out of play";
  // The board was full, which blocked typing; the freed fifth position lets the missing r in.
  EXPECT_EQ(q->canAddLetters(), true);
  typeTiles("r");
  EXPECT_TRUE(q->isSolved());
}

TEST_F(HintsTest, EmptyCounterOpensTheHintMenuAndSpendsNothing) {
  db().changeBombs(-100);
  db().changeReveals(-100);
  open(1);
  tap(button(*q, "bomb"));
  tap(button(*q, "reveal"));
  EXPECT_EQ(board(), "_____");
  // The keyboard holds 14 tiles, and "tiger" uses five of them, which leaves nine wrong ones
  // untouched.
  EXPECT_EQ(visibleWrong(*q), 9);
  EXPECT_EQ(db().getBombs(), 0);
  EXPECT_EQ(db().getReveals(), 0);
}

TEST_F(HintsTest, RevealFillsTheLeftmostUnrevealedPositionOfItsLetter) {
  open(5);  // "apple"
  typeTiles("ap");
  auto playersP = std::static_pointer_cast<KeyTile>(q->wc()->letters[1]->childTile->originalTile.lock());
  std::shared_ptr<KeyTile> otherP;
  for (auto& t : q->correctTiles())
    if (t->value == "p" && t != playersP) otherP = t;
  ASSERT_TRUE(otherP);
  // "apple" has two p tiles. Picking the one the player did not use makes the reveal land on a
  // position already taken by the other, so the player's tile has to give way.
  takeNext(q->correctTiles(), otherP);
  tap(button(*q, "reveal"));
  auto& second = q->wc()->letters[1];
  ASSERT_TRUE(second->childTile);
  EXPECT_TRUE(second->childTile->fixed);
  EXPECT_EQ(second->childTile->originalTile.lock(), otherP);
  EXPECT_TRUE(second->isUsedBySpecial);
  EXPECT_TRUE(playersP->isVisible) << "the player's p went back to the keyboard";
  EXPECT_EQ(soundCount("reveal_letter"), 1);

  // The next p reveal goes to the third position.
  takeNext(q->correctTiles(), playersP);
  // The second position is already revealed, so this p goes to the third: "a" typed by the player
  // and two revealed letters give "app__".
  revealAction(*q);
  EXPECT_EQ(board(), "app__");
}

TEST_F(HintsTest, RevealMovesATileFromAWrongPositionToItsOwn) {
  open(1);  // "tiger"
  typeTiles("g");
  EXPECT_EQ(board(), "g____");
  auto g = q->wc()->letters[0]->childTile->originalTile.lock();
  // The tile to be revealed already lies on the board, at index 0, while g belongs at index 2. It
  // must be moved and not doubled, and it stays hidden on the keyboard.
  takeNext(q->correctTiles(), std::static_pointer_cast<KeyTile>(g));
  tap(button(*q, "reveal"));
  EXPECT_EQ(board(), "__g__");
  EXPECT_FALSE(g->isVisible);
  EXPECT_EQ(q->wc()->letters[2]->childTile->originalTile.lock(), g);
}

TEST_F(HintsTest, LastRevealHidesTheButtonAndSolvesTheWord) {
  db().changeReveals(10, true);
  open(1);
  auto& reveal = button(*q, "reveal");
  // Four of the five letters are placed here, so the word is still open and the button still
  // needed; the fifth press ends both.
  for (int i = 0; i < 4; ++i) tap(reveal);
  EXPECT_FALSE(q->isSolved());
  EXPECT_TRUE(reveal.isVisible);
  tap(reveal);
  EXPECT_TRUE(q->isSolved());
  EXPECT_FALSE(reveal.isVisible);
  // The player starts with 3 reveals and gets 10 more; five letters cost 5, which leaves 8.
  EXPECT_EQ(db().getReveals(), 13 - 5);
}

TEST_F(HintsTest, SkipKeyOnAPartlyWrongBoardEndsSolved) {
  open(1);  // "tiger"
  typeTiles("qwxzv");
  // Read after the typing, so that a sound caused by the typed board itself is not credited to the
  // key.
  const int wrongBefore = soundCount("wrong_word");
  const int reveals = db().getReveals();
  tap(button(*q, "key"));
  EXPECT_TRUE(q->isSolved());
  EXPECT_EQ(board(), "tiger");
  EXPECT_GT(soundCount("wrong_word"), wrongBefore) << "full wrong boards on the way give their feedback";
  EXPECT_FALSE(button(*q, "key").isVisible);
  EXPECT_EQ(db().getReveals(), reveals) << "the key spends nothing";
  EXPECT_EQ(std::count(analytics.events.begin(), analytics.events.end(), "hint_reveal"), 0)
      << "and reports no reveal";
  EXPECT_EQ(db().getScore("arcade"), 2);
  EXPECT_EQ(visibleWrong(*q), 9) << "all of the player's wrong tiles are back on the keyboard";
  // 40 times five letters plus 800 makes 1000 ms, by which time the win must have been called.
  advance(40 * 5 + 800);
  EXPECT_GE(winCalledAt, 0);
}

TEST_F(HintsTest, ZoomExplainsItselfOncePerInstallation) {
  open(1);
  tap(*q->z());
  ASSERT_TRUE(alerts.open());
  EXPECT_EQ(alerts.open()->buttons, std::vector<std::string>{"Show me"});
  EXPECT_FLOAT_EQ(q->pictures()[1]->alpha, 0.0f) << "nothing happens before the alert's button";
  ASSERT_TRUE(alerts.press(1));
  // The answer to the alert takes effect in the next frame, not inside press().
  frame();
  EXPECT_FALSE(q->z()->isVisible);
  EXPECT_EQ(soundCount("bomb_letter"), 1);
  advance(500);
  EXPECT_FLOAT_EQ(q->pictures()[1]->alpha, 1.0f);
  EXPECT_TRUE(db().isUnlocked("zoom_pressed"));

  open(2);  // a fresh level zooms at the first press
  ASSERT_FALSE(q->z()->isVisible) << "the level before was left zoomed and never solved";
  // Clears the remembered zoom, so that the reopened level shows its zoom control again. The alert
  // count staying at 1 then proves that the explanation was not repeated.
  db().lock("zoomed_arcade");
  open(2);
  tap(*q->z());
  EXPECT_EQ(alerts.alerts().size(), 1u);
  EXPECT_FALSE(q->z()->isVisible);
}

TEST_F(HintsTest, ADismissedZoomExplanationNeitherZoomsNorCountsAsRead) {
  open(1);
  tap(*q->z());
  ASSERT_TRUE(alerts.dismiss());
  frame();
  // As long as a real zoom is given in the test above, so a zoom started by mistake would show in
  // the second picture's alpha.
  advance(500);
  EXPECT_TRUE(q->z()->isVisible);
  EXPECT_FLOAT_EQ(q->pictures()[1]->alpha, 0.0f);
  EXPECT_FALSE(db().isUnlocked("zoom_pressed"));
  tap(*q->z());
  EXPECT_TRUE(alerts.open()) << "it explains itself again next time";
}

TEST_F(HintsTest, ZoomedLevelComesBackZoomedWithoutSoundUntilSolved) {
  db().unlock("zoom_pressed");
  open(1);
  tap(*q->z());
  advance(500);
  const int sounds = soundCount("bomb_letter");
  open(1);
  EXPECT_FLOAT_EQ(q->pictures()[1]->alpha, 1.0f) << "picture 2 at once";
  EXPECT_FALSE(q->z()->isVisible);
  EXPECT_EQ(soundCount("bomb_letter"), sounds);
  // Solving the word drops the remembered zoom, so the next level starts with the second picture
  // hidden.
  typeTiles("tiger");
  open(2);
  EXPECT_FLOAT_EQ(q->pictures()[1]->alpha, 0.0f);
  EXPECT_TRUE(q->z()->isVisible);
}

TEST_F(HintsTest, AttentionTimerPopsTheButtonsAndCancelsItselfUnderTheMainMenu) {
  open(1);
  ASSERT_TRUE(engine::timerPool().has("hintpopper"));
  advance(5000);
  EXPECT_LT(button(*q, "key").xScale, 1.0f) << "the key pops at once";
  EXPECT_FLOAT_EQ(button(*q, "bomb").xScale, 1.0f) << "the bomb 200 ms later";
  // Together with the 5000 ms before it this passes the bomb's 200 ms offset.
  advance(250);
  EXPECT_LT(button(*q, "bomb").xScale, 1.0f);

  // The next question takes the timer over: the old screen going away must not stop it.
  open(2);
  advance(5000);
  EXPECT_TRUE(engine::timerPool().has("hintpopper"));
  EXPECT_LT(button(*q, "key").xScale, 1.0f) << "the new question's buttons pop";
  advance(1000);

  // Stands for leaving to the main menu. The timer then needs another full interval to come round,
  // notice the change and remove itself.
  options().currentSlideType = "mainmenu";
  advance(5000);
  EXPECT_FALSE(engine::timerPool().has("hintpopper"));
}

}  // namespace
}  // namespace glimora
