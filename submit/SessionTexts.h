/*
 * Holds the constant strings used by the upload code: mode and message texts, fragments to be
 * joined to other text, and a few short names such as the network pictures. Each is an inline
 * constant at namespace scope, so all source files that include the header share one object and no
 * matching .cpp is needed.
 */
#pragma once
// The texts the upload sessions show, in one place.

#include <QString>

namespace submit::texts {

inline const QString kUploading = QStringLiteral("正在上载");
inline const QString kIdle = QStringLiteral("浏览状态");
inline const QString kFetching = QStringLiteral("正在下载更新后的记录");
inline const QString kConnected = QStringLiteral("连接成功");
inline const QString kInitialised = QStringLiteral("初始化成功");
inline const QString kConnectFailed = QStringLiteral("连接失败");
inline const QString kLoginFailed = QStringLiteral("登录失败或没有权限");
inline const QString kNoHostName = QStringLiteral("没找到主机名");
inline const QString kNoPort = QStringLiteral("没找到端口号");
inline const QString kNoDefaultHost = QStringLiteral("没找到缺省主机名");
inline const QString kNoDatabase = QStringLiteral("没找到数据库名");
inline const QString kLanguageRefused = QStringLiteral("主机不支持当前语言");
inline const QString kUploadFailed = QStringLiteral("上载失败");
// Begins with a full-width colon, so it reads as the tail of a longer message, not as one on its
// own.
inline const QString kClosedByServer = QStringLiteral("：服务器已关闭连接");
inline const QString kUploadPartly = QStringLiteral("上载部分成功");
inline const QString kSubmitDone = QStringLiteral("提交完成");
inline const QString kToLocalServer = QStringLiteral("上载本地服务器");
inline const QString kControlNumber = QStringLiteral(" 记录控制号");
inline const QString kRecordTooLong = QStringLiteral("记录太长，不能上载");
inline const QString kReturnedRecordBroken = QStringLiteral("服务器返回的记录有误，没有保存");
inline const QString kNotFound = QStringLiteral("没找到记录");
// A picture name, not a text for the user: the session's icon timer hands kDnet and kDunnet in
// turn to showNetworkPicture, and kDunnet is what stays when the blinking stops.
inline const QString kDnet = QStringLiteral("dnet.ico");
inline const QString kDunnet = QStringLiteral("dunnet.ico");
inline const QString kUploadSuccess = QStringLiteral("up_success");
inline const QString kUploadFailure = QStringLiteral("up_failed");
inline const QString kDownload = QStringLiteral("down");

} // namespace submit::texts
