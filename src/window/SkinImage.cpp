/*
 * Turns skin image descriptions into pixmaps on controls. A description is reduced to a file name,
 * resolved against the skin root unless it is absolute, and loaded with an "@2x" variant preferred
 * on high-density screens. SetBackgroundImage records the description as a property and shows the
 * image on labels. ApplyAttributeList parses name="value" pairs and dispatches each known
 * attribute.
 */
#include "window/SkinImage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include "window/SkinLocation.h"

namespace orlo::window {
namespace {

constexpr char kBackgroundImageProperty[] = "orloBackgroundImage";

QString ResolveImagePath(QStringView fileName) {
    const QString name = fileName.toString();
    // Qt resource paths start with ':' and count as absolute, yet they still go through
    // SkinFilePath like relative names.
    if (QDir::isAbsolutePath(name) && !name.startsWith(':'))
        return name;
    return SkinFilePath(name);
}

QString HighDensityVariant(const QString& path) {
    const int dot = path.lastIndexOf('.');
    if (dot <= path.lastIndexOf('/'))
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

bool SetText(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
        return true;
    }
    return false;
}

}  // namespace

QString ImageFileFromDescription(QStringView description) {
    // Captures the text between the quotes of file='...'. Without that attribute, the whole
    // trimmed description is the file name.
    static const QRegularExpression fileAttribute(QStringLiteral("file\\s*=\\s*'([^']*)'"));
    const auto match = fileAttribute.match(description);
    const QString file = match.hasMatch() ? match.captured(1) : description.trimmed().toString();
    // A leading '/' counts as absolute whatever QFileInfo decides; everything else is normalised
    // as a skin-relative name.
    const bool absolute = file.startsWith('/') || QFileInfo(file).isAbsolute();
    return absolute ? file : NormalizeSkinFileName(file);
}

QPixmap LoadSkinPixmap(QStringView fileName, qreal devicePixelRatio) {
    const QString path = ResolveImagePath(fileName);
    // The "@2x" file is tried only when the ratio exceeds 1. Its ratio is set to 2 so it draws at
    // the base image's logical size, and when it is missing the base file is loaded instead.
    if (devicePixelRatio > 1.0) {
        QPixmap dense(HighDensityVariant(path));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QPixmap(path);
}

void SetBackgroundImage(QWidget* control, const QString& description) {
    // Stored before any loading, so GetBackgroundImage returns the description even when the image
    // fails or the control is not a label.
    control->setProperty(kBackgroundImageProperty, description);
    auto* label = qobject_cast<QLabel*>(control);
    const QString file = ImageFileFromDescription(description);
    if (file.isEmpty()) {
        if (label)
            label->clear();
        return;
    }
    const qreal ratio = control->devicePixelRatioF();
    QPixmap pixmap = LoadSkinPixmap(file, ratio);
    // Only labels display the image; other controls keep just the description.
    if (!label)
        return;
    // An image that cannot be read shows nothing, rather than whatever was there before.
    if (pixmap.isNull()) {
        label->clear();
        return;
    }
    // A label whose minimum and maximum sizes match counts as fixed-size; any other gets an
    // invalid QSize and is not scaled.
    const QSize fixed =
        control->minimumSize() == control->maximumSize() ? control->minimumSize() : QSize();
    if (fixed.isValid() && !fixed.isEmpty() && pixmap.deviceIndependentSize() != QSizeF(fixed)) {
        // Scaled in device pixels and then tagged with the ratio: a 40x40 label on a 2.0 screen
        // gets an 80x80 pixmap that draws at 40x40, aspect ratio kept.
        pixmap = pixmap.scaled(fixed * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    label->setPixmap(pixmap);
}

QString GetBackgroundImage(const QWidget* control) {
    return control->property(kBackgroundImageProperty).toString();
}

bool ApplyAttributeList(QWidget* control, QStringView attributes) {
    static const QRegularExpression attribute(QStringLiteral("(\\w+)\\s*=\\s*\"([^\"]*)\""));
    bool allKnown = true;
    for (const auto& match : attribute.globalMatch(attributes)) {
        const QString name = match.captured(1).toLower();
        const QString value = match.captured(2);
        if (name == u"bkimage") {
            SetBackgroundImage(control, value);
        } else if (name == u"text") {
            // SetText sits first so it still runs after an earlier failure. It fails on controls
            // that are neither labels nor buttons, and that clears allKnown.
            allKnown = SetText(control, value) && allKnown;
        } else if (name == u"tooltip") {
            control->setToolTip(value);
        } else if (name == u"visible") {
            // Any value other than "true", in any letter case, hides the control.
            control->setVisible(value.compare(u"true", Qt::CaseInsensitive) == 0);
        } else {
            allKnown = false;
        }
    }
    return allKnown;
}

}  // namespace orlo::window
