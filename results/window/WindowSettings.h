#pragma once
// What the search window's own commands read and write in the settings, and
// the fixed texts they show, without widgets: the display columns of a kind,
// the 920 switch, the passwords forgotten at exit, the notification server
// and the colour legend of the local-store views. Takes the store at each
// call; values are trusted as text only.

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace results {

// The values of lstcustomdisplay, in the order the store returns them: from
// QuillcatClient\gf_tree in an authority pick, else from QuillcatClient.
QStringList displayFields(const platform::SettingsStore& store, bool authority);

// mnu920: flips treat920\del920 of QuillcatClient\myapp and returns whether
// the menu is checked now (foreign 920 fields kept, del920 "false").
bool toggle920(platform::SettingsStore& store);
// Activate: the menu is checked unless del920 is "True".
bool keeps920(const platform::SettingsStore& store);

// Exit: every listed host that does not remember its password asks again next time.
void forgetUnrememberedPasswords(platform::SettingsStore& store);

// Load: the schedule timer runs when ConOnline\PutTime\OnTime is exactly "True".
bool scheduleOn(const platform::SettingsStore& store);
// Load: "viewnotify" is enabled when institution\NotifyURL is set.
bool notifyServerSet(const platform::SettingsStore& store);

// The colour legend of the edit view or the check view.
QString colourLegend(bool editView);

// The window's numbered texts (menus, the closing question).
QString windowText(int id);

} // namespace results
