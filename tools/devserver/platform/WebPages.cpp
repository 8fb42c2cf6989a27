/*
 * Builds the two static HTML pages, the developer guide and the password-reset page, around one
 * shared template.
 */
#include "platform/WebPages.h"

namespace orlo::devserver {
namespace {

// The title and body are inserted without escaping, so both must already be valid HTML. The title
// appears twice, once in the head and once as the heading.
std::string Page(const char* title, const char* body) {
    return std::string(
               "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>") +
           title +
           "</title><style>body{font-family:sans-serif;max-width:42em;margin:2em auto;"
           "line-height:1.5}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>\n";
}

}  // namespace

std::string DeveloperGuidePage() {
    return Page("Orlo 开发者指南",
                "<p>欢迎使用 Orlo Developer Tool。</p>"
                "<ol><li>用开发者账号登录。</li>"
                "<li>选择游戏，点击“添加程序包”上传游戏构建的 zip 文件。</li>"
                "<li>等待程序包构建完成（状态“构建全部完成”）。</li>"
                "<li>在版本管理中从程序包创建 Release、Developer 或 QA 版本。</li></ol>"
                "<p>This is the local development service; the demo account is <code>demo</code> "
                "with the password <code>demo1234</code>.</p>");
}

// The form's only button is disabled and the form sends nothing. The page serves to show the demo
// account's password.
std::string PasswordResetPage() {
    return Page("找回密码",
                "<p>本地开发服务不发送邮件。演示账号 <code>demo</code> 的密码是 "
                "<code>demo1234</code>。</p>"
                "<form><label>账号 <input name=\"account\"></label> "
                "<button type=\"button\" disabled>发送重置邮件</button></form>");
}

}  // namespace orlo::devserver
