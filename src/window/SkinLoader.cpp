#include "window/SkinLoader.h"

#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUiLoader>
#include <QWidget>

#include "window/SkinLocation.h"

namespace orlo::window {
namespace {

constexpr char16_t kThemeFile[] = u"Common/Theme.qss";

class SkinUiLoader final : public QUiLoader {
public:
    using QUiLoader::QUiLoader;

    // Builds `xml` as a child of `parent`, asking `createControl` first for every control.
    QWidget* Load(const QByteArray& xml, QWidget* parent, const ControlFactory& createControl) {
        busy_ = true;
        createControl_ = &createControl;
        setWorkingDirectory(QDir(SkinRoot()));
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        QWidget* root = load(&buffer, parent);
        createControl_ = nullptr;
        busy_ = false;
        return root;
    }

    bool Busy() const { return busy_; }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (createControl_ && *createControl_) {
            if (QWidget* control = (*createControl_)(className, parent, name)) {
                control->setObjectName(name);
                return control;
            }
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    const ControlFactory* createControl_ = nullptr;
    bool busy_ = false;
};

// Qt's form loader loads every Qt Designer plugin on its search path as it is made: Qt Quick's,
// with Qt Quick, QML and networking behind it. That is tens of milliseconds and several MiB at
// start-up for controls no skin uses, so the loader is made while the search path is empty.
std::unique_ptr<SkinUiLoader> MakeLoader() {
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    auto loader = std::make_unique<SkinUiLoader>();
    QCoreApplication::setLibraryPaths(libraryPaths);
    return loader;
}

// One loader for every layout of the process (made on first use). A layout built while another
// is being built, from a control factory, gets a loader of its own.
SkinUiLoader& SharedLoader() {
    static QPointer<SkinUiLoader> loader;
    if (!loader) {
        loader = MakeLoader().release();
        // Goes with the application, as Qt objects must.
        loader->setParent(QCoreApplication::instance());
    }
    return *loader;
}

QByteArray ReadSkinFile(QStringView skinFile) {
    QFile file(SkinFilePath(skinFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

LoadedLayout BuildLayout(const QByteArray& xml, QStringView skinFile, QWidget* parent,
                         const ControlFactory& createControl) {
    if (xml.isEmpty()) {
        return {nullptr, QStringLiteral("skin file not found: ") + SkinFilePath(skinFile)};
    }
    std::unique_ptr<SkinUiLoader> own;
    SkinUiLoader* loader = &SharedLoader();
    if (loader->Busy()) {
        own = MakeLoader();
        loader = own.get();
    }
    QWidget* root = loader->Load(xml, parent, createControl);
    if (!root)
        return {nullptr, skinFile.toString() + QStringLiteral(": ") + loader->errorString()};
    return {root, {}};
}

}  // namespace

LoadedLayout LoadSkinLayout(QStringView skinFile, QWidget* parent,
                            const ControlFactory& createControl) {
    return BuildLayout(ReadSkinFile(skinFile), skinFile, parent, createControl);
}

SkinTemplate::SkinTemplate(QStringView skinFile)
    : skinFile_(skinFile.toString()), xml_(ReadSkinFile(skinFile)) {}

LoadedLayout SkinTemplate::Instantiate(QWidget* parent, const ControlFactory& createControl) const {
    return BuildLayout(xml_, skinFile_, parent, createControl);
}

QString SkinStyleSheet() {
    return QString::fromUtf8(ReadSkinFile(kThemeFile));
}

}  // namespace orlo::window
