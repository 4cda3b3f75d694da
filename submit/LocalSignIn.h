#pragma once
// Who works in the local store, and the sign-in a save asks for when nobody
// does. The program's (submit/forms/) reads the shell's login state and shows
// the login dialog in local mode; tests and the scripting tool give their own.

#include <QString>

namespace submit {

struct LocalUser
{
    QString name;
    int id = 0;
    int right = 0;
    bool signedIn() const { return id != 0 || !name.isEmpty(); }
};

class LocalSignIn
{
public:
    virtual ~LocalSignIn() = default;
    virtual LocalUser currentUser() const = 0;
    // Shows the local login; anyRight false demands a user right of 2 or more.
    // True when a user is signed in afterwards.
    virtual bool signIn(bool anyRight) = 0;
};

} // namespace submit
