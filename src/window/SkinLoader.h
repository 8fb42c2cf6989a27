#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringView>

class QWidget;

// Skin layouts: Qt Designer XML under the file names the windows use, built into widgets at run
// time. UI thread only.
namespace orlo::window {

// Builds a control for a class name the skin uses but Qt does not know ("PackageList", ...);
// returns null for names it does not handle. The loader names the control afterwards.
using ControlFactory =
    std::function<QWidget*(const QString& className, QWidget* parent, const QString& name)>;

struct LoadedLayout {
    QWidget* root = nullptr;  // owned by the parent given to the loader
    QString error;

    explicit operator bool() const { return root != nullptr; }
};

// Builds the layout of `skinFile` as a child of `parent`.
LoadedLayout LoadSkinLayout(QStringView skinFile, QWidget* parent,
                            const ControlFactory& createControl = {});

// A layout read once and built any number of times, for rows of a list.
class SkinTemplate final {
public:
    explicit SkinTemplate(QStringView skinFile);

    bool IsValid() const { return !xml_.isEmpty(); }
    LoadedLayout Instantiate(QWidget* parent, const ControlFactory& createControl = {}) const;

private:
    QString skinFile_;
    QByteArray xml_;
};

// The style sheet shared by every window ("Common/Theme.qss"); empty when the skin has none.
QString SkinStyleSheet();

}  // namespace orlo::window
