#include "app/file_picker_look.h"

#include <QQmlEngine>

void FilePickerLook::install(QQmlEngine* engine) {
  static FilePickerLook look;
  if (!engine->urlInterceptors().contains(&look)) engine->addUrlInterceptor(&look);
}

QUrl FilePickerLook::intercept(const QUrl& url, QQmlAbstractUrlInterceptor::DataType type) {
  // The view Qt loads for its dialog, whichever style's variant it picks. Our view
  // keeps Qt's dialog logic (folders, filters, selection); only the drawing is ours.
  if (type == QmlFile && url.scheme() == u"qrc" && url.path().startsWith(u"/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/") &&
      url.fileName() == u"FileDialog.qml")
    return QUrl(QStringLiteral("qrc:/Voxline/Ui/FilePickerView.qml"));
  return url;
}
