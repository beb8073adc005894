// The Linux platform helper's half that exchanges clipboards with the desktop.
#include "shell/VLPlatformHelperLinux.h"

#include "connection/VLClipboard.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "shell/VLClipboardItems.h"
#include "shell/VLDataOutputDevice.h"
#include "system/KDataWithQByteArray.h"
#include "system/KDescriptorIO.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char kSkipMarkerType[] = "x-special/velmora-skip";

QClipboard* desktopClipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

KSmartPtr<KData> dataFromBytes(const QByteArray& bytes) {
    return KData::dataWithBytes(bytes.constData(), uint64_t(bytes.size()));
}

QByteArray bytesOf(KData* data) {
    return data ? QByteArray(static_cast<const char*>(data->bytes()), int(data->length())) : QByteArray();
}

}  // namespace

std::string VLPlatformHelperLinux::safeClipboardFileName(KString* name) {
    if (!name)
        return std::string();
    // A remote side names the file; it never chooses where it goes.
    for (uint64_t i = 0; i < name->length(); ++i)
        if (name->characterAtIndex(i) == 0)
            return std::string();
    std::string text = name->UTF8String();
    const size_t slash = text.rfind('/');
    if (slash != std::string::npos)
        text = text.substr(slash + 1);
    if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos)
        return std::string();
    return text;
}

// ---- Reading the desktop's clipboard.

KResult VLPlatformHelperLinux::readFiles(VLClipboard* clipboard, const QMimeData* data) {
    if (!data)
        return KResultFail;
    // Names and sizes only: clipboard contents are never logged.
    for (const QString& format : data->formats())
        logMessage("PlatformHelperLinux", this, kLogDebug, "clipboard data: %s (%d bytes)", format.toUtf8().constData(),
                   int(data->data(format).size()));
    if (!data->hasUrls())
        return 0;
    KSmartPtr<KMutableArray> proposal = kNew<KMutableArray>();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        KSmartPtr<KString> path = kStringFromQString(url.toLocalFile());
        logMessage("PlatformHelperLinux", this, kLogDebug, "File in CB: %K", path.get());
        bool isFolder = false;
        if (!m_fileManager->fileExistsAtPath(path.get(), &isFolder))
            continue;
        if (isFolder) {
            KSmartPtr<KMutableDictionary> folder = kNew<KMutableDictionary>();
            folder->setObjectForKey(path.get(), KString::constantString("path").get());
            folder->setObjectForKey(KNumber::numberWithBool(true).get(), KString::constantString("is_dir").get());
            proposal->addObject(folder.get());
        } else {
            proposal->addObject(path.get());
        }
    }
    if (proposal->count() > 0)
        return VLClipboardItems::setFileContractProposal(clipboard, proposal.get());
    return 0;
}

KResult VLPlatformHelperLinux::readRTF(VLClipboard* clipboard, const QMimeData* data) {
    if (!data || !data->hasFormat(QStringLiteral("application/rtf")))
        return KResultFail;
    const QByteArray bytes = data->data(QStringLiteral("application/rtf"));
    if (bytes.isEmpty())
        return KResultFail;
    KSmartPtr<KString> text = KString::stringWithBytes(bytes.constData(), uint64_t(bytes.size()), KStringEncodingUTF8);
    if (!text)
        return KResultFail;
    clipboard->setRTFString(text.get());
    return 0;
}

KResult VLPlatformHelperLinux::readHTML(VLClipboard* clipboard, const QMimeData* data) {
    if (!data || !data->hasHtml())
        return KResultFail;
    clipboard->setHTMLData(dataFromBytes(data->html().toUtf8()).get());
    return 0;
}

KResult VLPlatformHelperLinux::readText(VLClipboard* clipboard, const QMimeData* data) {
    if (!data || !data->hasText())
        return KResultFail;
    clipboard->setString(kStringFromQString(data->text()).get());
    return 0;
}

KResult VLPlatformHelperLinux::readImage(VLClipboard* clipboard, const QMimeData* data) {
    if (!data || !data->hasImage())
        return KResultFail;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return KResultFail;
    KSmartPtr<KMutableData> png = KMutableData::mutableData();
    {
        VLDataOutputDevice device(png.get());
        device.open(QIODevice::WriteOnly);
        if (image.save(&device, "png") && png->length() > 0)
            return VLClipboardItems::setDataForType(clipboard, VLClipboardItems::kTypePNG, png.get());
    }
    KSmartPtr<KMutableData> bmp = KMutableData::mutableData();
    VLDataOutputDevice device(bmp.get());
    device.open(QIODevice::WriteOnly);
    if (image.save(&device, "bmp") && bmp->length() > 0)
        return VLClipboardItems::setDataForType(clipboard, VLClipboardItems::kTypeBMP, bmp.get());
    return KResultFail;
}

KResult VLPlatformHelperLinux::readAll(VLClipboard* clipboard) {
    if (!clipboard)
        return KResultInvalidArguments;
    QClipboard* desktop = desktopClipboard();
    const QMimeData* data = desktop ? desktop->mimeData(QClipboard::Clipboard) : nullptr;
    if (data && data->hasFormat(QString::fromLatin1(kSkipMarkerType)) &&
        data->data(QString::fromLatin1(kSkipMarkerType)) == "1")
        return 0;
    readFiles(clipboard, data);
    readRTF(clipboard, data);
    readHTML(clipboard, data);
    readText(clipboard, data);
    readImage(clipboard, data);
    return 0;
}

KResult VLPlatformHelperLinux::readLocalClipboard(VLClipboard* clipboard) { return readAll(clipboard); }

KResult VLPlatformHelperLinux::readLocalClipboardPromises(VLClipboard* clipboard) { return readAll(clipboard); }

KResult VLPlatformHelperLinux::readLocalClipboardType(KString* type, VLClipboard* clipboard) {
    if (!clipboard)
        return KResultFail;
    QClipboard* desktop = desktopClipboard();
    const QMimeData* data = desktop ? desktop->mimeData(QClipboard::Clipboard) : nullptr;
    auto is = [type](const char* name) { return KString::stringsEqual(type, KString::constantString(name).get()); };
    KResult result;
    if (is(VLClipboardItems::kTypeUTF8Text) || is(VLClipboardItems::kTypeUTF16Text))
        result = readText(clipboard, data);
    else if (is(VLClipboardItems::kTypePNG) || is(VLClipboardItems::kTypeBMP))
        result = readImage(clipboard, data);
    else if (is(VLClipboardItems::kTypeRTF))
        result = readRTF(clipboard, data);
    else
        return readAll(clipboard);
    return result == KResultFail ? readAll(clipboard) : result;
}

// ---- Writing to the desktop's clipboard.

KResult VLPlatformHelperLinux::setLocalClipboard(VLClipboard* clipboard) {
    if (!clipboard)
        return KResultInvalidArguments;
    if (KSmartPtr<KArray> files = VLClipboardItems::files(clipboard)) {
        placeFiles(files.get());
        return 0;
    }
    return writeFormats(clipboard);
}

KResult VLPlatformHelperLinux::writeFormats(VLClipboard* clipboard) {
    QClipboard* desktop = desktopClipboard();
    if (!desktop)
        return KResultFail;
    QMimeData* data = new QMimeData();
    data->setData(QString::fromLatin1(kSkipMarkerType), QByteArray("1"));
    if (KSmartPtr<KString> text = clipboard->string())
        data->setText(qStringFromKString(text.get()));
    if (KSmartPtr<KString> rtf = clipboard->rtfString())
        data->setData(QStringLiteral("application/rtf"), QByteArray(rtf->UTF8String()));
    if (KSmartPtr<KData> html = clipboard->htmlData()) {
        const QString markup = QString::fromUtf8(bytesOf(html.get()));
        if (!data->hasText()) {
            const QString plain = QTextDocumentFragment::fromHtml(markup).toPlainText();
            if (!plain.isEmpty())
                data->setText(plain);
        }
        data->setHtml(markup);
    }
    const struct {
        KSmartPtr<KData> data;
        const char* format;
    } images[] = {{VLClipboardItems::dataForType(clipboard, VLClipboardItems::kTypePNG), "png"},
                  {VLClipboardItems::dataForType(clipboard, VLClipboardItems::kTypeBMP), "bmp"},
                  {VLClipboardItems::dataForType(clipboard, VLClipboardItems::kTypeJPEG), "jpg"},
                  {VLClipboardItems::dataForType(clipboard, VLClipboardItems::kTypeGIF), "gif"}};
    for (const auto& candidate : images) {
        if (!candidate.data)
            continue;
        QImage image;
        if (image.loadFromData(bytesOf(candidate.data.get()), candidate.format)) {
            data->setImageData(image);
            break;
        }
    }
    desktop->setMimeData(data, QClipboard::Clipboard);
    return 0;
}

void VLPlatformHelperLinux::placeFiles(KArray* files) {
    bool isFolder = false;
    if (!m_clipboardFolder || !m_fileManager->fileExistsAtPath(m_clipboardFolder.get(), &isFolder) || !isFolder) {
        logMessage("PlatformHelperLinux", this, kLogDebug, "temp folder not found or invalid: %K",
                   m_clipboardFolder.get());
        return;
    }
    KSmartPtr<KString> folder;
    for (int32_t n = 0;; ++n) {
        KSmartPtr<KString> name = KString::stringWithUTF8Format("%K_tmp_%d", applicationIdentifier().get(), n);
        KSmartPtr<KString> candidate = m_clipboardFolder->stringByAppendingPathComponent(name.get());
        if (!m_fileManager->fileExistsAtPath(candidate.get(), &isFolder)) {
            folder = candidate;
            break;
        }
        KResult removed = m_fileManager->removeItemAtPath(candidate.get());
        if (removed != 0)
            logMessage("PlatformHelperLinux", this, kLogDebug,
                       "error of delete the temporary folder with files from the clipboard. %d - %K", removed,
                       candidate.get());
    }
    KResult made = m_fileManager->createDirectoryAtPath(folder.get(), true, nullptr);
    if (made != 0) {
        logMessage("PlatformHelperLinux", this, kLogDebug,
                   "error of create the temporary folder with files for the clipboard. %d - %K", made, folder.get());
        return;
    }
    m_lastFilesFolder = folder;
    const int directory = open(folder->UTF8String(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0)
        return;
    QString text = QStringLiteral("x-special/nautilus-clipboard\ncopy\n");
    QByteArray uriList;
    QList<QUrl> urls;
    const uint64_t count = files ? files->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        KDictionary* entry = kQueryClass<KDictionary>(files->objectAtIndex(i));
        if (!entry)
            continue;
        KData* contents = kQueryClass<KData>(entry->objectForKey(KString::constantString("contents").get()));
        KString* name = kQueryClass<KString>(entry->objectForKey(KString::constantString("name").get()));
        if (!contents || !name)
            continue;
        const std::string safeName = safeClipboardFileName(name);
        if (safeName.empty()) {
            logMessage("PlatformHelperLinux", this, kLogWarn,
                       "refusing a clipboard file name that is not a plain name.");
            continue;
        }
        // Inside the fresh folder only: no link is followed and no existing file is replaced.
        const int file =
            openat(directory, safeName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool written = file >= 0 && kdescriptor::writeAll(file, contents->bytes(), size_t(contents->length()));
        if (file >= 0)
            close(file);
        KSmartPtr<KString> shownName = KString::stringWithUTF8String(safeName.c_str());
        if (!written) {
            // Made with the descriptor calls, the file has no result code of its own: -1 stands for
            // a failed open or write alike.
            logMessage("PlatformHelperLinux", this, kLogDebug,
                       "error of create the temporary file with files from the clipboard. %d - %K", -1,
                       shownName.get());
            if (file >= 0)
                unlinkat(directory, safeName.c_str(), 0);
            continue;
        }
        logMessage("PlatformHelperLinux", this, kLogDebug, "clipboard file received: %K", shownName.get());
        const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(folder->UTF8String()) + QLatin1Char('/') +
                                             QString::fromUtf8(safeName.c_str()));
        text += url.toString() + QLatin1Char('\n');
        uriList += url.toEncoded(QUrl::FullyEncoded) + '\n';
        urls.append(url);
    }
    close(directory);
    QClipboard* desktop = desktopClipboard();
    if (!desktop)
        return;
    QMimeData* data = new QMimeData();
    data->setData(QString::fromLatin1(kSkipMarkerType), QByteArray("1"));
    data->setUrls(urls);
    data->setText(text);
    data->setData(QStringLiteral("application/x-kde4-urilist"), uriList);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), uriList);
    desktop->setMimeData(data, QClipboard::Clipboard);
}

void VLPlatformHelperLinux::setClipboardString(KString* text) {
    if (QClipboard* desktop = desktopClipboard())
        desktop->setText(text ? qStringFromKString(text) : QString(), QClipboard::Clipboard);
}
