// KVS frames over one decoder: the input is a series of frames, each a u16 length and its bytes,
// decoded one after the other into a 72 x 40 picture (a size that cuts the last tile column and
// row), so that tile states, the block cache, the Huffman tables and the quant factor carry from
// frame to frame. No frame may read or write outside its buffers. The first byte picks the
// frame buffer's layout.
#include "FuzzQuiet.h"
#include "RFBFuzzLayer.h"
#include "display/VLPKVSDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietFuzzLog();
    if (size < 1)
        return 0;
    KSmartPtr<RFBFuzzLayer> layer = kNew<RFBFuzzLayer>();
    layer->frameBuffer()->setInternalFormat((data[0] & 1) ? 2 : 0);
    KSmartPtr<VLPKVSDecoder> decoder = kNew<VLPKVSDecoder>();
    decoder->setFrameBufferLayer(layer.get());
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        const size_t n = length < size - at ? length : size - at;
        decoder->decodeFrame(data + at, n, 72, 40);
        at += n;
    }
    return 0;
}
