#include "shell/VLViewerWithActions.h"

namespace {

std::string viewerFlagText(bool flag) { return flag ? "1" : "0"; }

}  // namespace

void VLViewerWithActions::passedOver(const std::string&) {}

void VLViewerWithActions::setServerConnection(VLServerConnection*) { passedOver("setServerConnection"); }

void VLViewerWithActions::closeWindows() { passedOver("closeWindows"); }

KSmartPtr<KData> VLViewerWithActions::screenshotData(int32_t width, int32_t height) {
    passedOver("screenshotData " + std::to_string(width) + "x" + std::to_string(height));
    return nullptr;
}

void VLViewerWithActions::initializeViewOnly(bool viewOnly) {
    passedOver("initializeViewOnly " + viewerFlagText(viewOnly));
}

void VLViewerWithActions::closeViewer(bool flag) { passedOver("closeViewer " + viewerFlagText(flag)); }

void VLViewerWithActions::close() { passedOver("close"); }

void VLViewerWithActions::bringToFront() { passedOver("bringToFront"); }

void VLViewerWithActions::focusChanged(bool focused) { passedOver("focusChanged " + viewerFlagText(focused)); }

void VLViewerWithActions::connectionClipboardSending() { passedOver("clipboardSending"); }

void VLViewerWithActions::connectionClipboardSendingError(int32_t code) {
    passedOver("clipboardSendingError " + std::to_string(code));
}

void VLViewerWithActions::connectionClipboardSent() { passedOver("clipboardSent"); }

void VLViewerWithActions::connectionClipboardRequested() { passedOver("clipboardRequested"); }

void VLViewerWithActions::connectionClipboardReceiving() { passedOver("clipboardReceiving"); }

void VLViewerWithActions::connectionClipboardReceivingError(int32_t code) {
    passedOver("clipboardReceivingError " + std::to_string(code));
}

void VLViewerWithActions::connectionClipboardReceived() { passedOver("clipboardReceived"); }

void VLViewerWithActions::initCursor(KBitmap* bitmap, int64_t width, int64_t height, int64_t, int64_t, double) {
    passedOver(std::string("initCursor ") + (bitmap ? "bitmap " : "none ") + std::to_string(width) + "x" +
               std::to_string(height));
}

void VLViewerWithActions::refreshConnectionActions() { passedOver("refreshConnectionActions"); }

void VLViewerWithActions::refreshConnectionInfo() { passedOver("refreshConnectionInfo"); }

void VLViewerWithActions::appSettingsChanged() { passedOver("appSettingsChanged"); }

void VLViewerWithActions::shortcutNotice(KDictionary*, bool flag) {
    passedOver("shortcutNotice " + viewerFlagText(flag));
}
