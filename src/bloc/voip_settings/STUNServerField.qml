import QtQuick

// The STUN-server field of the VoIP settings.
ServerField {}
