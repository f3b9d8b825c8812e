import QtQuick
import QtQuick.Controls.impl
import Voxline.Ui

// A picture of the kit: an SVG asset drawn `size` high, `pictureWidth` wide
// when given (else as wide as its shape needs at that height), scaled with
// `fit` (default: cover, filling the box and cutting the overflow) and, when
// `color` is given, tinted in it.
// Properties: source (url), size (real, 24), pictureWidth (real, -1: none),
// fit (an Image fill mode, Image.PreserveAspectCrop), color (tint; none by default).
IconImage {
    id: root
    property real size: 24
    property real pictureWidth: -1
    property int fit: Image.PreserveAspectCrop
    // One side given: the picture keeps its proportions at that height.
    sourceSize: Qt.size(pictureWidth >= 0 ? Math.ceil(pictureWidth) : 0, Math.ceil(size))
    height: size
    width: pictureWidth >= 0 ? pictureWidth : implicitWidth
    fillMode: fit
    clip: fit === Image.PreserveAspectCrop
    color: "transparent"
}
