/*
 * Decides whether a server's notices open the notice window, and keeps their read marks.
 * handleServerNotice parses the text into the shared NoticeState and weighs the local store, the
 * reminder setting and notifyShown; prepareNoticeWindow rebuilds the list from that state, so the
 * state must be filled before the window opens. The store looks a notice up by title and address
 * together, and a closed store is passed over.
 */
#include "shell/ServerNotices.h"

#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "z39_50_control/Tarnic.h"


namespace shell {

using platform::Setting;

namespace {

constexpr QChar kRecordSeparator(0x1E);
constexpr QChar kFieldSeparator(0x1F);

// The server that sent the notices, so that the user can ask for them again.
void rememberNoticeServer(platform::SettingsStore& settings, const Tarnic& ctl)
{
    platform::writeValue(settings, Setting::NotifyUrl, ctl.Server());
    platform::writeValue(settings, Setting::NotifyPort, QString::number(ctl.Port()));
    platform::writeValue(settings, Setting::NotifyUser, ctl.UserName());
    // The password stays with the host it belongs to; one kept here earlier goes.
    platform::deleteValue(settings, Setting::NotifyPassword);
}

LocalStore* noticeStore(LocalStore& store)
{
    return store.isOpen() ? &store : nullptr;
}

// The read mark of a recorded notice; none when the notice is not recorded.
std::optional<int> recordedState(platform::MessageSink& messages, LocalStore& db, const Notice& notice)
{
    const std::optional<int> state = db.notices().state(notice.title, notice.url);
    if (db.lastError() != LocalStoreError::None)
        showError(messages, db, db.lastErrorNumber());
    return state;
}

bool listHasNewNotice(platform::MessageSink& messages, LocalStore& store, const QList<Notice>& notices)
{
    LocalStore* db = noticeStore(store);
    // With a closed store nothing counts as new, so an unasked list is left to the reminder rules.
    if (!db)
        return false;
    for (const Notice& notice : notices) {
        // Tests whether there is a record, not its value: a notice recorded as unread (0) is no
        // longer new.
        if (!recordedState(messages, *db, notice))
            return true;
    }
    return false;
}

} // namespace

QList<Notice> parseNoticeList(const QString& notices)
{
    QList<Notice> list;
    for (const QString& record : notices.split(kRecordSeparator)) {
        if (vb::trim(record).isEmpty())
            continue;
        const QStringList fields = record.split(kFieldSeparator);
        Notice notice;
        // split returns at least one part, so at(0) is valid even without a separator. "A", 0x1F,
        // "u", 0x1E, "B" gives A with address u, and B with an empty address.
        notice.title = vb::trim(fields.at(0));
        if (fields.size() > 1)
            notice.url = vb::trim(fields.at(1));
        list.append(notice);
    }
    return list;
}

void handleServerNotice(const Tarnic& ctl, const QString& notices, bool onRequest, const ProgramServices& services)
{
    platform::SettingsStore& settings = services.settings;
    NoticeState& state = services.notices;
    const auto showNoticeWindow = [&services] { services.windows.showNoticeWindow(nullptr); };
    const QList<Notice> list = parseNoticeList(notices);
    state.notifyNames.clear();
    state.notifyUrls.clear();
    for (const Notice& notice : list) {
        state.notifyNames.append(notice.title);
        state.notifyUrls.append(notice.url);
    }
    const bool remindOff = platform::readFlag(settings, Setting::NotifyReminderOff);
    if (listHasNewNotice(services.messages, services.store, list)) {
        // A new notice cancels an earlier choice not to be reminded.
        platform::writeFlag(settings, Setting::NotifyReminderOff, false);
        rememberNoticeServer(settings, ctl);
        state.notifyOfferOptOut = true;
        showNoticeWindow();
    } else if (!onRequest) {
        // An unasked list with nothing new opens the window only while notifyShown is unset, and
        // not at all when reminders are off.
        if (remindOff || state.notifyShown)
            return;
        state.notifyShown = true;
        rememberNoticeServer(settings, ctl);
        state.notifyOfferOptOut = true;
        showNoticeWindow();
    } else {
        state.notifyShown = true;
        // The user asked for the list, so the window opens even with reminders off; the opt-out is
        // then not offered again.
        state.notifyOfferOptOut = !remindOff;
        showNoticeWindow();
    }
}

QList<Notice> prepareNoticeWindow(NoticeState& state, LocalStore& store, platform::MessageSink& messages)
{
    QList<Notice> notices;
    for (qsizetype i = 0; i < state.notifyNames.size(); ++i)
        notices.append({state.notifyNames.at(i), state.notifyUrls.value(i), false});
    if (notices.isEmpty())
        return notices;
    // Settled before the store is used, because markRead, the lookup and add all take the address.
    // The first eight characters of the title are dropped; a title no longer than that leaves the
    // address empty.
    if (notices[0].url.isEmpty()) {
        notices[0].url = notices[0].title.mid(8);
        state.notifyUrls[0] = notices[0].url;
    }
    LocalStore* db = noticeStore(store);
    if (!db)
        return notices;
    // Comes before the loop so that the lookup of notice 0 already meets its new mark.
    db->notices().markRead(notices[0].title, notices[0].url);
    for (Notice& notice : notices) {
        const std::optional<int> mark = recordedState(messages, *db, notice);
        if (!mark) {
            db->notices().add({notice.title, notice.url, 0});
            continue;
        }
        notice.read = *mark != 0;
    }
    return notices;
}

void markNoticeRead(LocalStore& store, const Notice& notice)
{
    if (LocalStore* db = noticeStore(store))
        db->notices().markRead(notice.title, notice.url);
}

int fitNoticeRowHeight(int titleColumnWidthTwips, int titleLength)
{
    // Integer division: a column under 160 twips gives 0 and returns the largest height before
    // anything is divided by it.
    const int perLine = titleColumnWidthTwips / 160;
    if (perLine <= 0)
        return 3000;
    const double lines = double(titleLength) / perLine;
    if (lines <= 1)
        return 300;
    // A width of 3200 gives 20 characters a line; a title of 50 makes 2.5 lines, cut to 2, plus 1,
    // times 280 = 840. A title of exactly 40 also gets 840, one line more than it fills.
    if (lines <= 10)
        return (int(lines) + 1) * 280;
    return 3000;
}

} // namespace shell
