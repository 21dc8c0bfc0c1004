// Feeds the single-instance socket's two readers whatever a caller or a listener might send: the
// request reader, cut into pieces at a point the input chooses, and the answer reader. Checks what they
// promise: the same result however the bytes were cut, nothing kept past a request's length, and an
// answer that was read writes a line that reads back the same.
#include <corvane/instance/InstanceAnswer.h>
#include <corvane/instance/InstanceRequest.h>

#include <cstddef>
#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const qsizetype cut = bytes.isEmpty() ? 0 : data[0] % bytes.size();

    InstanceRequestReader whole;
    const InstanceRequestReader::Result atOnce = whole.append(bytes);
    InstanceRequestReader pieces;
    pieces.append(bytes.first(cut));
    if (pieces.append(bytes.sliced(cut)) != atOnce)
        __builtin_trap();
    const qsizetype lineFeed = bytes.indexOf('\n');
    const bool fits = (lineFeed < 0 ? bytes.size() : lineFeed + 1) <= InstanceRequest::maxLength;
    if (std::holds_alternative<InstanceRequestReader::TooLong>(atOnce) == fits)
        __builtin_trap();

    if (const auto answer = InstanceAnswer::read(bytes)) {
        const QByteArray line = answer->line();
        if (!line.endsWith('\n') || line.count('\n') != 1 || InstanceAnswer::read(line.chopped(1)) != answer)
            __builtin_trap();
    }
    return 0;
}
