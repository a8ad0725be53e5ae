/*
 * Registers a callback that looks up the primary screen at each call, so a changed ratio is picked
 * up.
 */
#include "VantorQt/QtBackingScale.h"

#include <QGuiApplication>
#include <QScreen>

#include "Core/Controls/GraphImage.h"

void vInstallQtBackingScaleFactor() {
  fnXPSetBackingScaleFactorSource([] {
    const QScreen* pcScreen = QGuiApplication::primaryScreen();
    return pcScreen ? static_cast<float>(pcScreen->devicePixelRatio()) : 1.0f;
  });
}
