#pragma once
// Strings: the launcher texts of the hot update, read from "strings.json": the six the
// update screen has always shown, and the line it shows while a failed download waits to be
// tried again (`retryres`, "{0}" the seconds left).
//
// A record is built with the built-in defaults, then the members of the file's JSON object
// that carry these names and string values are written over them. Other members are ignored;
// a file that is not a JSON object leaves every default in place (with a log line), so the
// update screen always has something to show.
//
// `Inst` is the record in force: null until the launcher stores the parsed record, once per
// process, before the update screen exists. Current() is the record in force or the defaults.
// Threading: main thread only.
#include <memory>
#include <string>
#include <string_view>

namespace host {

class Strings {
public:
    std::string checkapp = "检查游戏版本更新";
    std::string checkres = "检查游戏资源包更新";
    std::string downloadres = "正在下载游戏资源包";
    std::string decompressres = "正在解压游戏资源包（不消耗流量）";
    std::string needupdateapp = "有新版本需要更新！";
    std::string needupdateres =
        "检测到游戏当前版本需要更新，本次更新的文件大小约为{0}，点击确认即可进行下载更新，点击取消退出游戏."
        "<color=#f09f00> 建议在WiFi网络下载新版本</color>";
    std::string retryres = "下载失败，{0}秒后重试";

    // The record of a "strings.json" text (defaults for what it does not set).
    static Strings Parse(std::string_view jsonText);

    // The record in force; null until the launcher sets it.
    static inline std::shared_ptr<Strings> Inst;
    // Inst when set, else a record of the defaults.
    static const Strings& Current();
};

}  // namespace host
