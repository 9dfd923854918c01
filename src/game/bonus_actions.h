// The bonus actions of the hint menu: each shares the game, follows the maker or opens a page,
// and grants its hints once per device.
#pragma once

#include <memory>
#include <string>

namespace glimora {

class BonusRow;

// Carries out one bonus action. The grant (its events, the flag "bonus_<action>", the row dimmed
// at once and, 1000 ms later, "ka_ching" and the hints with the reward pop-up) runs at once for
// the link actions and "rate", when the composer opened for "sms", and only on success for
// "facebook" and "twitter". `source` names the caller and changes nothing; `hint` "bombs" grants
// bomb hints, anything else reveals. An unknown action does nothing.
void getBonusHints(const std::string& action = "facebook", const std::string& source = "hintmenu",
                   const std::shared_ptr<BonusRow>& row = nullptr, int amount = 1,
                   const std::string& hint = "reveals");

// Hints granted in the last second before the game ended (a link can send the player to another
// app, which may end it) are kept as pending and granted here, once and silently, at start-up.
void grantPendingBonusHints();

}  // namespace glimora
