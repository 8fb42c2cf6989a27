#include "window/SkinLoader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUiLoader>
#include <QWidget>

#include "window/SkinLocation.h"

namespace orlo::window {
namespace {

constexpr char16_t kThemeFile[] = u"Common/Theme.qss";

class SkinUiLoader final : public QUiLoader {
public:
    explicit SkinUiLoader(const ControlFactory& createControl) : createControl_(createControl) {
        setWorkingDirectory(QDir(SkinRoot()));
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (createControl_) {
            if (QWidget* control = createControl_(className, parent, name)) {
                control->setObjectName(name);
                return control;
            }
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    const ControlFactory& createControl_;
};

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
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    SkinUiLoader loader(createControl);
    QWidget* root = loader.load(&buffer, parent);
    if (!root)
        return {nullptr, skinFile.toString() + QStringLiteral(": ") + loader.errorString()};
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
