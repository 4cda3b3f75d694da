#pragma once
// The notices a union catalogue server sends in its Init answer: the list
// format, the decision whether the user must see them now, the connection
// settings kept for asking again later, and the read marks in table_Notify.

#include <QList>
#include <QString>

class Tarnic;

namespace platform {
class MessageSink;
}

namespace shell {

class LocalStore;
struct NoticeState;
struct ProgramServices;

// The settings section (under QuillcatClient) of the notices' server and of
// "NotifyRemin", the user's choice not to be reminded.
inline const QString kNoticeSection = QStringLiteral("institution");

struct Notice
{
    QString title;
    QString url;       // empty when the notice has none
    bool read = false; // filled by prepareNoticeWindow
};

// Records at 0x1E, fields at 0x1F; blank records skipped, fields trimmed of
// blanks; the first two fields are title and address.
QList<Notice> parseNoticeList(const QString& notices);

// Takes the list a control received with its Init answer into the services'
// notice state and, when the user must see it, shows the notice window of
// their window factory modally (FormNotify; none registered shows nothing);
// the read marks are looked up in their store when it is open. The control's
// Server, Port and UserName are kept in their settings for asking again; the
// password never is (one written by an earlier version is removed).
void handleServerNotice(const Tarnic& ctl, const QString& notices, bool onRequest,
                        const ProgramServices& services);

// The notice window's preparation on the local store: notice 0 without an
// address gets one from its title, is recorded and marked read; every notice
// not yet recorded is recorded unread. Returns the notices with their marks.
// A closed store records nothing; a store error is shown through messages.
QList<Notice> prepareNoticeWindow(NoticeState& state, LocalStore& store, platform::MessageSink& messages);
// The user opened the page of a notice.
void markNoticeRead(LocalStore& store, const Notice& notice);

// Row height in twips of a title in a title column of the given width.
int fitNoticeRowHeight(int titleColumnWidthTwips, int titleLength);

} // namespace shell
