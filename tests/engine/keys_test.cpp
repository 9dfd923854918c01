/*
 * Checks how a key press travels through the registered handlers: in order, until one returns
 * true. Handlers write to a log or a counter, and the tests also change the list between presses
 * or during one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class Keys : public EngineFixture {};

TEST_F(Keys, HandlersRunInOrderUntilOneTakesTheKey) {
  std::vector<std::string> log;
  const int first = rt().addKeyHandler([&](const engine::KeyEvent& k) {
    log.push_back("first " + k.key);
    return k.key == "Escape";
  });
  rt().addKeyHandler([&](const engine::KeyEvent& k) {
    log.push_back("second " + k.text);
    return true;
  });
  rt().addKeyHandler([&](const engine::KeyEvent&) {
    log.push_back("never");
    return true;
  });
  key("Escape");
  key("A", "a");
  rt().removeKeyHandler(first);
  key("B", "b");
  EXPECT_EQ(log, (std::vector<std::string>{"first Escape", "first A", "second a", "second b"}));
}

TEST_F(Keys, AHandlerRemovedByAnEarlierOneIsNotCalled) {
  // laterId is captured by reference because the first handler is registered before the id it has
  // to remove exists.
  int later = 0, laterId = 0;
  rt().addKeyHandler([&](const engine::KeyEvent&) {
    rt().removeKeyHandler(laterId);
    return false;
  });
  laterId = rt().addKeyHandler([&](const engine::KeyEvent&) { return ++later, true; });
  key("Return");
  EXPECT_EQ(later, 0);
}

}  // namespace

namespace {

TEST_F(Keys, AHandlerAddedFirstSeesTheKeyBeforeEveryEarlierOne) {
  std::vector<std::string> log;
  rt().addKeyHandler([&](const engine::KeyEvent&) { return log.push_back("screen"), false; });
  // KeyOrder::First puts it ahead of the handler added before it. It takes the first Escape alone;
  // once it is removed, the second reaches screen and later.
  const int modal = rt().addKeyHandler([&](const engine::KeyEvent&) { return log.push_back("modal"), true; },
                                       {}, engine::KeyOrder::First);
  rt().addKeyHandler([&](const engine::KeyEvent&) { return log.push_back("later"), false; });
  key("Escape");
  rt().removeKeyHandler(modal);
  key("Escape");
  EXPECT_EQ(log, (std::vector<std::string>{"modal", "screen", "later"}));
}

}  // namespace
