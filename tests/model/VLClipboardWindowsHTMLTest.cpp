// The clipboard model's reading of Windows "HTML Format" data: the document between StartHTML and
// EndHTML, with LF line ends behind a byte-order mark; offsets that leave the data refused.
#include "connection/VLClipboard.h"

#include "core/KData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

std::string bytesOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(null)";
}

// A header of fixed width (105 bytes before the document when the fields have ten digits).
std::string htmlFormat(const std::string& startHTML, const std::string& endHTML, const std::string& body) {
    std::string header = "Version:0.9\r\nStartHTML:" + startHTML + "\r\nEndHTML:" + endHTML +
                         "\r\nStartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    header.resize(105, ' ');
    return header + body;
}

}  // namespace

TEST(VLClipboardWindowsHTML, TheDocumentBetweenItsOffsetsIsStored) {
    std::string body = "<html>\r\n<b>x</b>\r\n</html>";
    body.resize(95, '.');
    const std::string data = htmlFormat("0000000105", "0000000200", body + "tail after the end");
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    ASSERT_EQ(clipboard->setWindowsHTMLFormatData(dataOf(data).get()), 0);
    std::string expected = data.substr(105, 95);
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.erase(at, 1);
    EXPECT_EQ(bytesOf(clipboard->htmlData().get()), "\xEF\xBB\xBF" + expected);

    struct Case {
        const char* what;
        std::string data;
    };
    const Case refused[] = {
        {"no StartFragment", "StartHTML:0000000010\r\nEndHTML:0000000020\r\n<html></html>"},
        {"fields out of order", "EndHTML:0000000020\r\nStartHTML:0000000010\r\nStartFragment:1\r\n<html></html>"},
        {"end past the data", htmlFormat("0000000105", "0000009999", "<html></html>")},
        {"end before start", htmlFormat("0000000110", "0000000106", "<html></html>")},
        {"document not UTF-8", htmlFormat("0000000105", "0000000107", "\xC3\x28")},
    };
    for (const Case& c : refused) {
        KSmartPtr<VLClipboard> rejected = kNew<VLClipboard>();
        EXPECT_EQ(rejected->setWindowsHTMLFormatData(dataOf(c.data).get()), -1) << c.what;
        EXPECT_TRUE(rejected->isEmpty()) << c.what;
    }
}
