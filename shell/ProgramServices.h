#pragma once
// The pieces of the program-wide state that logic works on besides settings
// and messages: the current users, the local store and the server notices.
// Forms, registration and main() hand the program's down
// (shell::programServices(), ShellState.h); a test builds one over objects of
// its own. The objects must outlive whatever holds the references: the
// program's store object is never replaced.

namespace shell {

class LocalStore;
struct LoginState;
struct NoticeState;

struct ProgramServices
{
    LoginState& login;
    LocalStore& store;
    NoticeState& notices;
};

} // namespace shell
