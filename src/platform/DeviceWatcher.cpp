#include "platform/DeviceWatcher.h"

#include "platform/GuiThread.h"

#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#ifdef LUMETO_HAVE_UDEV
#include <libudev.h>
#endif

namespace {
std::atomic<DeviceWatcher::Source> g_defaultSource{DeviceWatcher::Source::System};

std::mutex& fakeMutex() {
    static std::mutex m;
    return m;
}
std::vector<DeviceWatcher*>& fakeWatchers() {
    static std::vector<DeviceWatcher*> v;
    return v;
}

// Delivers on the GUI thread, at once when the caller is on it and nothing holds posts back (a long
// exchange sequence runs: its handlers take the exchange lock). A watcher deleted before a queued event is
// delivered drops it.
void deliver(DeviceWatcher* w, bool arrival, const QString& name) {
    auto emitIt = [w, arrival, name] {
        if (arrival)
            emit w->deviceArrived(name);
        else
            emit w->deviceRemoved(name);
    };
    if (GuiThread::isGuiThread() && !GuiThread::postsHeld())
        emitIt();
    else
        GuiThread::postTo(w, emitIt);
}

void fakeEvent(bool arrival, const QString& name) {
    std::lock_guard lk(fakeMutex());
    for (DeviceWatcher* w : fakeWatchers())
        deliver(w, arrival, name);
}

// The value of the hexadecimal digits at the start of text (at most four are read); 0 without any.
int leadingHex(const QString& text) {
    int value = 0;
    for (QChar c : text.left(4)) {
        const char ch = c.toLatin1();
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

#ifdef LUMETO_HAVE_UDEV
class DeviceWatcher::Udev {
public:
    explicit Udev(DeviceWatcher* owner) {
        m_udev = udev_new();
        if (!m_udev)
            return;
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        if (!m_monitor)
            return;
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "tty", nullptr);
        if (udev_monitor_enable_receiving(m_monitor) < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, owner,
                         [this, owner] { receive(owner); });
    }
    ~Udev() {
        m_notifier.reset();
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        if (m_udev)
            udev_unref(m_udev);
    }
    bool isOpen() const { return m_notifier != nullptr; }

private:
    void receive(DeviceWatcher* owner) {
        udev_device* dev = udev_monitor_receive_device(m_monitor);
        if (!dev)
            return;
        const QString action = QString::fromUtf8(udev_device_get_action(dev));
        const char* node = udev_device_get_devnode(dev);
        QString vendor = QString::fromUtf8(udev_device_get_property_value(dev, "ID_VENDOR_ID"));
        QString product = QString::fromUtf8(udev_device_get_property_value(dev, "ID_MODEL_ID"));
        if (vendor.isEmpty() || product.isEmpty()) {
            // Without udev's rules database the ids are still in the USB parent's attributes (not on
            // removal).
            if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device")) {
                vendor = QString::fromUtf8(udev_device_get_sysattr_value(usb, "idVendor"));
                product = QString::fromUtf8(udev_device_get_sysattr_value(usb, "idProduct"));
            }
        }
        const QString name =
            deviceName(QString::fromUtf8(node ? node : udev_device_get_syspath(dev)), vendor, product);
        udev_device_unref(dev);
        if (action == QLatin1String("add"))
            emit owner->deviceArrived(name);
        else if (action == QLatin1String("remove"))
            emit owner->deviceRemoved(name);
    }

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
#else
class DeviceWatcher::Udev {
public:
    explicit Udev(DeviceWatcher*) {}
    bool isOpen() const { return false; }
};
#endif

DeviceWatcher::DeviceWatcher(QObject* parent) : QObject(parent), m_source(g_defaultSource.load()) {
    if (m_source == Source::System) {
        m_udev = std::make_unique<Udev>(this);
        return;
    }
    std::lock_guard lk(fakeMutex());
    fakeWatchers().push_back(this);
}

DeviceWatcher::~DeviceWatcher() {
    std::lock_guard lk(fakeMutex());
    auto& v = fakeWatchers();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool DeviceWatcher::isWatchingSystem() const {
    return m_udev && m_udev->isOpen();
}

void DeviceWatcher::setDefaultSource(Source source) {
    g_defaultSource = source;
}

void DeviceWatcher::fakeArrival(const QString& name) {
    fakeEvent(true, name);
}

void DeviceWatcher::fakeRemoval(const QString& name) {
    fakeEvent(false, name);
}

QString DeviceWatcher::deviceName(const QString& node, const QString& vendorId, const QString& productId) {
    if (vendorId.isEmpty() || productId.isEmpty())
        return node;
    auto four = [](const QString& hex) {
        return QString("%1").arg(leadingHex(hex), 4, 16, QChar('0')).toUpper();
    };
    return node + "#USB#VID_" + four(vendorId) + "&PID_" + four(productId);
}

bool ParseUsbIds(const QString& name, int& vid, int& pid) {
    const qsizetype i = name.indexOf(QLatin1String("VID_"));
    if (i < 0 || name.size() < i + 17)
        return false;
    vid = leadingHex(name.mid(i + 4, 4));
    pid = leadingHex(name.mid(i + 13, 4));
    return true;
}
