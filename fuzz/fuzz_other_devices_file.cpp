// ConfigOtherDevices.cfg: any file read into the terminal list, given the
// opening's defaults, saved and read back.
//
// Input: the file's bytes.

#include "fuzzsupport.h"

#include "devices/otherdevices.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::devices;

namespace {
QTemporaryDir *folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir;
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytesOf(data, size).toByteArray();
    OtherDeviceList list = decodeOtherDevices(file);

    // Every byte of the list's span comes back as it was; a short file's
    // missing bytes as zero.
    QByteArray expected = file.left(kOtherDevicesFileBytes);
    expected.append(QByteArray(kOtherDevicesFileBytes - expected.size(), '\0'));
    FUZZ_CHECK(encodeOtherDevices(list) == expected);

    // The defaults leave every shown entry usable, and a second opening
    // changes nothing more.
    applyLoadDefaults(list);
    for (int e = 1; e <= kOtherDevicesShown; ++e) {
        const OtherDeviceRecord &r = list[e];
        FUZZ_CHECK(r.TcpPort != 0 && r.BaudRate != 0);
        FUZZ_CHECK(r.UseTcp == 0 || r.UseTcp == 1);
        FUZZ_CHECK(r.ComPort <= 16 && r.DeviceType <= 8);
        FUZZ_CHECK(r.ipAddress().contains(QLatin1Char('.')));
        if (r.Active == 0)
            FUZZ_CHECK(r.DeviceID == e);
    }
    for (int e = kOtherDevicesShown + 1; e <= kOtherDeviceEntries; ++e)
        FUZZ_CHECK(encodeOtherDevices(list).mid((e - 1) * kOtherDeviceEntryBytes, kOtherDeviceEntryBytes)
                   == expected.mid((e - 1) * kOtherDeviceEntryBytes, kOtherDeviceEntryBytes));
    OtherDeviceList again = list;
    applyLoadDefaults(again);
    FUZZ_CHECK(again == list);

    // Through the file: the list saved over the input loads back equal, and
    // whatever followed the list stays.
    const QString path = folder->filePath(QStringLiteral("ConfigOtherDevices.cfg"));
    {
        QFile old(path);
        FUZZ_CHECK(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(file);
    }
    FUZZ_CHECK(SaveOtherDevices(path, list).ok);
    OtherDeviceList back;
    FUZZ_CHECK(LoadOtherDevices(path, back).ok);
    FUZZ_CHECK(back == list);
    QFile saved(path);
    FUZZ_CHECK(saved.open(QIODevice::ReadOnly));
    FUZZ_CHECK(saved.readAll().mid(kOtherDevicesFileBytes) == file.mid(kOtherDevicesFileBytes));
    return 0;
}
