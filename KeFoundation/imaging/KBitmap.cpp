/*
 * Creates bitmaps for callers that know only the abstract type. Memory bitmaps are built directly
 * as KBitmapGeneric, while platform ones come from the class factory by name and fall back to a
 * memory bitmap when the factory yields none.
 */
#include "imaging/KBitmap.h"

#include "core/KClassFactory.h"
#include "core/KString.h"
#include "imaging/KBitmapGeneric.h"
#include "imaging/KBitmapPlatform.h"

const char* KBitmap::formatName(int32_t format) {
    switch (format) {
    case KBitmapFormatRGBA32:
        return "RGBA32";
    case KBitmapFormatRGB555:
        return "RGB555";
    case KBitmapFormatBGRA32:
        return "BGRA32";
    case KBitmapFormatRGB565:
        return "RGB565";
    default:
        return "";
    }
}

KSmartPtr<KBitmap> KBitmap::bitmapWithFormat(int32_t format) {
    KSmartPtr<KBitmapGeneric> bitmap = kNew<KBitmapGeneric>();
    bitmap->setFormat(format);
    return bitmap;
}

KSmartPtr<KBitmap> KBitmap::bitmapWithPixels(int32_t format, int64_t width, int64_t height, int64_t bytesPerRow,
                                             bool flipped, const void* pixels, bool copy) {
    // Ten RGB565 pixels need a row distance of at least 20 bytes. Null pixels pass only when the
    // picture is empty.
    if (width < 0 || height < 0 || bytesPerRow < 0 || bytesPerRow < width * bytesPerPixelOfFormat(format) ||
        (!pixels && height > 0 && width > 0))
        return nullptr;
    KSmartPtr<KBitmapGeneric> bitmap = kNew<KBitmapGeneric>();
    bitmap->setFormat(format);
    bitmap->setFlipped(flipped);
    if (copy) {
        if (bitmap->setCopiedPixels(static_cast<const uint8_t*>(pixels), width, height, bytesPerRow) != KResultOK)
            return nullptr;
    } else {
        // The const is cast away because the bitmap works on the caller's memory itself: writes to
        // the bitmap change those pixels.
        bitmap->setBorrowedPixels(static_cast<uint8_t*>(const_cast<void*>(pixels)), width, height, bytesPerRow);
    }
    return bitmap;
}

KSmartPtr<KBitmap> KBitmap::platformBitmapWithFormat(int32_t format, void* context) {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    if (factory) {
        KSmartPtr<KObject> object = factory->createInstance(true, KBitmapPlatform_statics::typeNameVal, 0);
        // An object of another class is not used; control then falls through to the memory bitmap,
        // which never sees the context.
        if (KBitmapPlatform* platform = kQueryClass<KBitmapPlatform>(object)) {
            KSmartPtr<KBitmap> bitmap = platform;
            // The context is set before the format, so a platform bitmap already has it when
            // setFormat runs.
            platform->setContext(context);
            platform->setFormat(format);
            return bitmap;
        }
    }
    return bitmapWithFormat(format);
}

KSmartPtr<KString> KBitmap::description() {
    KIntSize s = size();
    return KString::stringWithUTF8Format("<KBitmap %s %dx%d %d>", formatName(format()), int(s.width), int(s.height),
                                         int(bytesPerRow()));
}
