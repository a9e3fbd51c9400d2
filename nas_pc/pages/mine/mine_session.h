#pragma once

#include <qcoro/qcorotask.h>

class UserRepository;

// The SDK's session state. The pages of the account open only after the
// start-up has initialised the SDK; before that this ends the program.
UserRepository &mineUserRepository();

// Ends the session (the account menu's log-out and the phone-number change's
// "Login again"), then shows the sign-in page in place of the whole route stack.
QCoro::Task<> signOutToLogin();
