/*
 * Checks by table how a security type is picked from the server's offer, first against what an
 * entry has stored and then against a common credential. choose() takes the offered types, the
 * stored login and a pointer to the common credential, where null means there is none. It answers
 * with an outcome, a type and the list of types the common credential fits.
 */
#include "RFBSecurityChooser.h"

#include <gtest/gtest.h>

namespace {

using Chooser = RFBSecurityChooser;

// Present and empty are separate flags, because a password that is there but empty can pass as a
// complete login, while a missing one does not.
Chooser::Login login(bool user, bool password, bool empty) {
    Chooser::Login result;
    result.userPresent = user;
    result.passwordPresent = password;
    result.passwordEmpty = empty;
    return result;
}

TEST(RFBSecurityChooser, WithoutACommonCredential) {
    const Chooser::Login complete = login(true, true, false);
    // A stored type that is offered wins over the order of the offer: {2, 1} with 1 stored gives
    // 1. Without a usable stored type, a sole offer of 1 or 34 goes ahead and the other rows ask.
    // needStoreAuth lets an empty password pass for 113, but not a missing one for 259.
    struct Case {
        const char* name;
        std::vector<int32_t> offered;
        int32_t storedType;
        bool vncPassword;
        Chooser::Login stored;  // for the stored type
        bool needStoreAuth;
        Chooser::Outcome outcome;
        // Stays -1 while no type is settled; with a stored type that is offered it is set even
        // when the user must be asked.
        int32_t type;
    } cases[] = {
        {"nothing stored, several offered", {1, 2}, -1, false, {}, false, Chooser::askUser, -1},
        {"only None offered", {1}, -1, false, {}, false, Chooser::proceed, 1},
        {"only Apple pre-authentication offered", {34}, -1, false, {}, false, Chooser::proceed, 34},
        {"only VNC authentication offered", {2}, -1, false, {}, false, Chooser::askUser, -1},
        {"stored type not offered, only None", {1}, 2, true, {}, false, Chooser::proceed, 1},
        {"stored type not offered", {30, 2}, 113, false, complete, false, Chooser::askUser, -1},
        {"None stored", {2, 1}, 1, false, {}, false, Chooser::proceed, 1},
        {"VNC password stored", {2}, 2, true, {}, false, Chooser::proceed, 2},
        {"VNC password missing", {2}, 2, false, {}, false, Chooser::askUser, 2},
        {"Apple login complete", {30, 2}, 30, false, complete, false, Chooser::proceed, 30},
        {"Apple login without user", {30}, 30, false, login(false, true, false), false, Chooser::askUser, 30},
        {"empty password, not kept", {113}, 113, false, login(true, true, true), false, Chooser::askUser, 113},
        {"empty password, kept", {113}, 113, false, login(true, true, true), true, Chooser::proceed, 113},
        {"plain without password", {259}, 259, false, login(true, false, true), true, Chooser::askUser, 259},
        {"plain complete", {259, 2}, 259, false, complete, false, Chooser::proceed, 259},
        {"a type without stored credentials", {34, 1}, 34, false, {}, false, Chooser::askUser, 34},
    };
    for (const Case& c : cases) {
        Chooser::Stored stored;
        stored.type = c.storedType;
        stored.vncPassword = c.vncPassword;
        // One login fills all three places, so a row needs a single column whichever stored type
        // it tests.
        stored.apple = stored.ultra = stored.plain = c.stored;
        stored.needStoreAuth = c.needStoreAuth;
        const Chooser::Choice choice = Chooser::choose(c.offered, stored, nullptr);
        EXPECT_EQ(choice.outcome, c.outcome) << c.name;
        EXPECT_EQ(choice.type, c.type) << c.name;
        EXPECT_TRUE(choice.commonCredentialTypes.empty()) << c.name;
    }
}

TEST(RFBSecurityChooser, WithACommonCredential) {
    // The offer is walked in order and matches are collected: {113, 259} gives both, while 30
    // stops the walk before 259. No row falls back to type 1, even where it is offered.
    struct Case {
        const char* name;
        std::vector<int32_t> offered;
        bool user, password;
        Chooser::Outcome outcome;
        std::vector<int32_t> credentialTypes;
    } cases[] = {
        {"UltraVNC then plain: the last match wins", {113, 259}, true, true, Chooser::proceed, {113, 259}},
        {"Apple ends the search", {113, 30, 259}, true, true, Chooser::proceed, {113, 30}},
        {"a user name ignores VNC authentication", {2, 1}, true, true, Chooser::noMatch, {}},
        {"a password alone takes VNC authentication", {1, 2}, false, true, Chooser::proceed, {2}},
        {"a password alone without VNC authentication", {30, 113}, false, true, Chooser::noMatch, {}},
        {"neither", {2}, false, false, Chooser::noMatch, {}},
    };
    for (const Case& c : cases) {
        Chooser::Common common;
        common.userPresent = c.user;
        common.passwordPresent = c.password;
        Chooser::Stored stored;
        stored.type = 2;  // what the entry stored does not count
        stored.vncPassword = true;
        const Chooser::Choice choice = Chooser::choose(c.offered, stored, &common);
        EXPECT_EQ(choice.outcome, c.outcome) << c.name;
        EXPECT_EQ(choice.commonCredentialTypes, c.credentialTypes) << c.name;
        // The type is the last one collected, so {113, 30} gives 30.
        EXPECT_EQ(choice.type, c.credentialTypes.empty() ? -1 : c.credentialTypes.back()) << c.name;
    }
}

}  // namespace
