#pragma once
// The numbered texts of the search sessions (results/strings/results.tsv), read
// in the interface language, and the status-line joins every handler builds:
// the server name, "的", the connection's databases and fixed texts, without
// blanks.

#include <QString>

namespace results {

namespace texts {
inline constexpr int kHost = 3501;            // "主机:"
inline constexpr int kDatabase = 3502;        // "数据库:"
inline constexpr int kConnecting = 3506;      // "正在连接......"
inline constexpr int kSearching = 3507;       // "正在查询数据......"
inline constexpr int kChooseHosts = 3508;     // "请选择主机和数据库"
inline constexpr int kSearch = 3511;          // "查找"
inline constexpr int kSucceeded = 3512;       // "成功"
inline constexpr int kReturned = 3513;        // "返回"
inline constexpr int kInitialisation = 3515;  // "初始化"
inline constexpr int kConnection = 3516;      // "连接"
inline constexpr int kFailed = 3517;          // "失败"
inline constexpr int kNoHosts = 3563;         // config's "主机注册表为空..."
inline constexpr int kNoDisplayFields = 3564; // "请先配置显示字段"
inline constexpr int kDisconnected = 2210;    // "已断开连接"
inline constexpr int kReconnecting = 2211;    // "重新连接"
} // namespace texts

QString resultsText(int id);

// server + "的" + databases + the texts, joined without blanks.
QString serverStatus(const QString& server, const QString& databases, std::initializer_list<int> ids);

} // namespace results
