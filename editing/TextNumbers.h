#pragma once
// The shell's numbered labels (2100..) and messages (2200..) that both editor
// windows show, by name, so a window names the text and not its number. Each
// is read in the interface language through editor::editorString; the texts
// themselves live in the shell's table.

namespace editing::texts {

// Labels: the grid's header row, its record row and the box caption.
inline constexpr int kFieldsRoot = 2100;    // "编目字段"
inline constexpr int kCaptionColumn = 2107; // "说明"
inline constexpr int kFieldColumn = 2108;   // "字段"
inline constexpr int kIndicators = 2109;    // "指示符"
inline constexpr int kSubfield = 2110;      // "子字段"
inline constexpr int kContentColumn = 2111; // "内容"

// Messages.
inline constexpr int kNoFieldDefinition = 2203;    // "找不到该字段设置"
inline constexpr int kNoSubfieldDefinition = 2204; // "找不到该子字段设置"
inline constexpr int kFieldNotASubfield = 2205;    // "字段不可粘贴为子字段"
inline constexpr int kRepeatedField = 2206;        // "不能添加重复字段"
inline constexpr int kRepeatedSubfield = 2207;     // "不能添加重复子字段"
inline constexpr int kWrongFileFormat = 2208;      // "文件格式不对"
inline constexpr int kFileNotFound = 2209;         // "找不到文件"
inline constexpr int kUploadFailed = 2219;         // "上载失败"
inline constexpr int kSubmitted = 2220;            // "提交完成"
inline constexpr int kNotAllowed = 2222;           // "无权修改"
inline constexpr int kSaveField = 2223;            // "是否保存已修改字段"
inline constexpr int kSaveSubfield = 2224;         // "是否保存已修改子字段"
inline constexpr int kSaveIndicators = 2225;       // "是否保存已修改指示符"
inline constexpr int kSaveContent = 2226;          // "是否保存已修改内容"
inline constexpr int kChooseTemplateFile = 2227;   // "选择模板文件"
inline constexpr int kTemplateFiles = 2228;        // "模板文件"
inline constexpr int kCloseWindow = 2232;          // "是否要关闭窗口?"
inline constexpr int kChangesLost = 2235;          // "所有改动将丢失,是否继续?"
inline constexpr int kNoTemplateFile = 2236;       // "没有模板文件"
inline constexpr int kEmptyFieldsGo = 2237;        // "所有内容为空的字段将被删除,是否继续?"
inline constexpr int kNoHostName = 2240;           // "没找到主机名"
inline constexpr int kNoPort = 2241;               // "没找到端口号"
inline constexpr int kIndicatorsFirst = 2242;      // "请先输入指示符"
inline constexpr int kChooseFieldPlace = 2245;     // "请选择插入字段位置"
inline constexpr int kTypeSubfieldMark = 2246;     // "请输入|符"
inline constexpr int kNoSubfieldsHere = 2249;      // "该字段不可增加子字段"

// The shell's configuration messages.
inline constexpr int kNoDefaultHost = 8100; // "配置表中无缺省主机信息。"

} // namespace editing::texts
