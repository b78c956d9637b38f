/*
 * Checks the exact bytes of form bodies. Text fields alone give a URL-encoded body, and the first
 * binary part turns the whole form into multipart, including fields added before it.
 */
#include "engine/net/WWWForm.h"

#include <gtest/gtest.h>

#include <string>

using engine::WWWForm;

namespace {
// Copies the body into a string by its length, so zero bytes in binary parts are kept.
std::string Body(const WWWForm& f) {
    const auto d = f.Data();
    return std::string(d.begin(), d.end());
}
}  // namespace

TEST(WWWForm, TextFieldsAreFormUrlEncoded) {
    WWWForm f;
    f.AddField("name", "a b&c");
    f.AddField("level", 15);
    f.AddField("empty", "");
    EXPECT_FALSE(f.HasBinaryData());
    EXPECT_EQ(f.ContentType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(Body(f), "name=a+b%26c&level=15&empty=");
}

TEST(WWWForm, BinaryDataSwitchesToMultipartWithAllFieldsInOrder) {
    WWWForm f;
    f.AddField("user", "zz");
    f.AddBinaryData("pic", {0x00, 0xFF, 0x0D, 0x0A}, "p.png", "image/png");
    // Without a file name and type, the part falls back to "raw.dat", made from the field name,
    // and application/octet-stream.
    f.AddBinaryData("raw", {'x'});
    ASSERT_TRUE(f.HasBinaryData());
    // The boundary differs per form, so the expected text is built around the one this form
    // reports.
    const std::string b = f.Boundary();
    EXPECT_EQ(f.ContentType(), "multipart/form-data; boundary=" + b);
    const std::string expected =
        "--" + b + "\r\nContent-Disposition: form-data; name=\"user\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nzz\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"p.png\"\r\nContent-Type: image/png\r\n\r\n" +
        std::string("\x00\xFF\r\n", 4) + "\r\n"
        "--" + b + "\r\nContent-Disposition: form-data; name=\"raw\"; filename=\"raw.dat\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\nx\r\n"
        "--" + b + "--\r\n";
    EXPECT_EQ(Body(f), expected);
}

TEST(WWWForm, NamesCannotBreakOutOfTheirHeader) {
    WWWForm f;
    f.AddBinaryData("a\"\r\nX-Evil: 1", {'v'}, "f\".bin", "text/plain\r\nX-Evil: 2");
    const std::string body = Body(f);
    // Quotes and line breaks inside names are percent-escaped, so the name stays within its quoted
    // value.
    EXPECT_NE(body.find("name=\"a%22%0D%0AX-Evil: 1\"; filename=\"f%22.bin\""), std::string::npos) << body;
    // No line may begin with X-Evil. This covers the field name and also the content type, which
    // carries a line break of its own.
    EXPECT_EQ(body.find("\r\nX-Evil"), std::string::npos) << body;
}

TEST(WWWForm, EachFormHasItsOwnBoundary) {
    WWWForm a, b;
    // Two forms made one after the other must already differ.
    EXPECT_NE(a.Boundary(), b.Boundary());
    EXPECT_GE(a.Boundary().size(), 40u);
}
