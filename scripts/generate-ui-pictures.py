#!/usr/bin/env python3
"""Writes the UI kit's own SVG pictures under assets/images/: the "not
available" picture, call statuses, devices, systems, browsers, messenger
channels, striped flags, menu pictures, user pictures, the mascot, the
settings gears and the window icon. Simple geometric drawings of our own;
run again after a change (the files are committed)."""
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")

GREEN, RED, DARK_RED, GREY, LIGHT_GREEN, BLUE, DARK = "#4BAE50", "#EB5757", "#B3261E", "#979797", "#C1E4C2", "#2F80ED", "#1D221D"
YELLOW, ORANGE, PURPLE, TEAL = "#F7DC88", "#F2994A", "#9B51E0", "#27AE9F"


def write(rel, body, w=24, h=24):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def badge(colour, label, shape="circle", size=None):
    size = size or (11 if len(label) == 1 else 8 if len(label) == 2 else 6.5)
    if shape == "circle":
        bg = f'  <circle cx="12" cy="12" r="11" fill="{colour}"/>'
    else:
        bg = f'  <rect x="1" y="1" width="22" height="22" rx="5" fill="{colour}"/>'
    return bg + (f'\n  <text x="12" y="{12 + size * 0.36:.1f}" text-anchor="middle" font-family="Open Sans, sans-serif" '
                 f'font-weight="700" font-size="{size}" fill="#FFFFFF">{label}</text>')


ARROW_IN = '<path d="M16 8 L8 16 M8 10 V16 H14" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
ARROW_OUT = '<path d="M8 16 L16 8 M10 8 H16 V14" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
CROSS = '<path d="M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/>'
CHECK = '<path d="M7 12.5 L10.5 16 L17 9" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
DOTS = '<g fill="#FFFFFF"><circle cx="7.5" cy="12" r="1.6"/><circle cx="12" cy="12" r="1.6"/><circle cx="16.5" cy="12" r="1.6"/></g>'
LOOP = '<path d="M7 12 a5 5 0 1 1 2 4" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round"/><path d="M6 16.5 L9 16 L8.5 13" fill="none" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/>'
TAPE = '<g fill="none" stroke="#FFFFFF" stroke-width="1.8"><circle cx="8" cy="12" r="2.6"/><circle cx="16" cy="12" r="2.6"/><path d="M8 14.6 H16"/></g>'
BAR = '<path d="M7 12 H17" stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"/>'
HASH = '<path d="M10 7 L9 17 M15 7 L14 17 M7 10 H17 M7 14 H17" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/>'
FORWARD = '<path d="M7 14 C7 10 10 9 14 9 M12 6.5 L15 9 L12 11.5" fill="none" stroke="#FFFFFF" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/><path d="M9 17 L15 17" stroke="#FFFFFF" stroke-width="1.8" stroke-linecap="round"/>'
BANG = '<path d="M12 6.5 V13.5" stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"/><circle cx="12" cy="17" r="1.3" fill="#FFFFFF"/>'


def disc(colour, glyph):
    return f'  <circle cx="12" cy="12" r="11" fill="{colour}"/>\n  {glyph}'


def main():
    write("na.svg", '  <circle cx="12" cy="12" r="11" fill="#E0E0E0"/>\n'
          '  <path d="M9.3 9.5a2.8 2.8 0 1 1 3.9 2.6c-.8.4-1.2 1-1.2 1.8v.6" fill="none" stroke="#979797" stroke-width="2" stroke-linecap="round"/>\n'
          '  <circle cx="12" cy="17.3" r="1.2" fill="#979797"/>')

    statuses = {
        "answered": disc(GREEN, CHECK), "busy": disc(ORANGE, BAR), "calling": disc(BLUE, ARROW_OUT),
        "client_no_answer": disc(RED, ARROW_OUT), "failed": disc(DARK_RED, CROSS),
        "failed_forbidden_destination": disc(DARK_RED, BANG), "in_progress": disc("#59B75C", DOTS),
        "incoming": disc(GREEN, ARROW_IN), "internal": disc(TEAL, HASH), "no_answer": disc(RED, ARROW_IN),
        "no_extension": disc(GREY, HASH), "no_forward": disc(GREY, FORWARD), "outgoing": disc(BLUE, ARROW_OUT),
        "proper": disc(GREEN, CHECK.replace("#FFFFFF", "#FFFFFF")), "repeated": disc(PURPLE, LOOP),
        "voicemail": disc(TEAL, TAPE), "wrong_extension": disc(GREY, BANG),
        # The call types of the call history (incoming, outgoing and internal above).
        "callback": disc(ORANGE, LOOP),
    }
    for name, body in statuses.items():
        write(f"call_statuses_and_types/{name}.svg", body)

    # A chain link: the current page of a visitor on the site.
    write("link.svg", f'  <g fill="none" stroke="{GREEN}" stroke-width="2" stroke-linecap="round">\n'
          '    <path d="M10 14 L14 10"/>\n'
          '    <path d="M11 7.5 L13 5.5 a3.5 3.5 0 0 1 5 5 L16 12.5"/>\n'
          '    <path d="M13 16.5 L11 18.5 a3.5 3.5 0 0 1 -5 -5 L8 11.5"/>\n  </g>')
    write("desktop.svg", f'  <rect x="2" y="4" width="20" height="13" rx="1.5" fill="none" stroke="{DARK}" stroke-width="2"/>\n'
          f'  <path d="M9 21 H15 M12 17 V21" stroke="{DARK}" stroke-width="2" stroke-linecap="round"/>')
    write("mobile.svg", f'  <rect x="7" y="2" width="10" height="20" rx="2" fill="none" stroke="{DARK}" stroke-width="2"/>\n'
          f'  <circle cx="12" cy="18.5" r="1" fill="{DARK}"/>')
    write("tablet.svg", f'  <rect x="4" y="2" width="16" height="20" rx="2" fill="none" stroke="{DARK}" stroke-width="2"/>\n'
          f'  <circle cx="12" cy="18.5" r="1" fill="{DARK}"/>')

    for name, colour, label in [("windows", BLUE, "W"), ("mac", DARK, "M"), ("android", GREEN, "A"),
                                ("ios", GREY, "iOS"), ("linux", ORANGE, "L")]:
        write(f"{name}.svg", badge(colour, label, shape="square"))
    for name, colour, label in [("chrome", "#E0A526", "Ch"), ("firefox", ORANGE, "Fx"), ("opera", RED, "O"),
                                ("safari", BLUE, "S"), ("edge", TEAL, "E"), ("ie", "#5B8DD6", "ie")]:
        write(f"{name}.svg", badge(colour, label))

    bubble = lambda colour, label: (
        f'  <path d="M28 6 C40 6 50 14 50 25 C50 36 40 44 28 44 C25 44 22 43.5 19.5 42.5 L9 48 L11.5 38.5 '
        f'C7.5 35 6 30.5 6 25 C6 14 16 6 28 6 Z" fill="{colour}"/>\n'
        f'  <text x="28" y="{31 if len(label) < 3 else 29.5}" text-anchor="middle" font-family="Open Sans, sans-serif" '
        f'font-weight="700" font-size="{16 if len(label) < 3 else 12}" fill="#FFFFFF">{label}</text>')
    for name, colour, label in [("facebook_messenger", "#5B6EE1", "FM"), ("viber", PURPLE, "V"), ("telegram", "#3AA3E3", "T"),
                                ("sms", GREEN, "SMS"), ("chat", TEAL, "...")]:
        write(f"{name}.svg", bubble(colour, label), 56, 56)

    # Flags of plain stripes, 20 x 14: horizontal (h) or vertical (v).
    flags = {
        "ua": ("h", ["#2F6FD6", "#F7D038"]), "pl": ("h", ["#FFFFFF", "#DC143C"]),
        "bg": ("h", ["#FFFFFF", "#00966E", "#D62612"]), "ru": ("h", ["#FFFFFF", "#1C57A7", "#D52B1E"]),
        "de": ("h", ["#000000", "#DD0000", "#FFCE00"]), "nl": ("h", ["#AE1C28", "#FFFFFF", "#21468B"]),
        "at": ("h", ["#ED2939", "#FFFFFF", "#ED2939"]), "hu": ("h", ["#CE2939", "#FFFFFF", "#477050"]),
        "lt": ("h", ["#FDB913", "#006A44", "#C1272D"]), "lv": ("h", ["#9E3039", "#9E3039", "#FFFFFF", "#9E3039", "#9E3039"]),
        "ee": ("h", ["#0072CE", "#000000", "#FFFFFF"]), "lu": ("h", ["#ED2939", "#FFFFFF", "#00A1DE"]),
        "am": ("h", ["#D90012", "#0033A0", "#F2A800"]), "ua_": None,
        "fr": ("v", ["#0055A4", "#FFFFFF", "#EF4135"]), "it": ("v", ["#009246", "#FFFFFF", "#CE2B37"]),
        "be": ("v", ["#000000", "#FDDA24", "#EF3340"]), "ie": ("v", ["#169B62", "#FFFFFF", "#FF883E"]),
        "ro": ("v", ["#002B7F", "#FCD116", "#CE1126"]), "md": ("v", ["#0046AE", "#FFD200", "#CC092F"]),
        "ng": ("v", ["#008751", "#FFFFFF", "#008751"]), "td": ("v", ["#002664", "#FECB00", "#C60C30"]),
    }
    for code, spec in flags.items():
        if not spec:
            continue
        direction, colours = spec
        n = len(colours)
        parts = []
        for i, c in enumerate(colours):
            if direction == "h":
                parts.append(f'  <rect x="0" y="{14 * i / n:.3f}" width="20" height="{14 / n + 0.01:.3f}" fill="{c}"/>')
            else:
                parts.append(f'  <rect x="{20 * i / n:.3f}" y="0" width="{20 / n + 0.01:.3f}" height="14" fill="{c}"/>')
        parts.append('  <rect x="0.25" y="0.25" width="19.5" height="13.5" fill="none" stroke="#00000022" stroke-width="0.5"/>')
        write(f"flags/{code}.svg", "\n".join(parts), 20, 14)

    ink = "#000000"  # menu pictures are tinted by the caller
    menu = {
        "add_contact": f'<circle cx="9" cy="8" r="4" fill="{ink}"/><path d="M1.5 20c0-4 3.4-6 7.5-6s7.5 2 7.5 6z" fill="{ink}"/>'
                       f'<path d="M19 7 V15 M15 11 H23" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "add_to_contact": f'<rect x="3" y="3" width="14" height="18" rx="2" fill="none" stroke="{ink}" stroke-width="2"/>'
                          f'<circle cx="10" cy="10" r="2.5" fill="{ink}"/><path d="M6 17c0-2 1.8-3 4-3s4 1 4 3z" fill="{ink}"/>'
                          f'<path d="M20 8 V16 M16.5 12 H23.5" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "send_message": f'<path d="M4 4 H20 A2 2 0 0 1 22 6 V16 A2 2 0 0 1 20 18 H9 L4 22 V18 A2 2 0 0 1 2 16 V6 A2 2 0 0 1 4 4 Z" '
                        f'fill="none" stroke="{ink}" stroke-width="2" stroke-linejoin="round"/>'
                        f'<path d="M7 9 H17 M7 13 H13" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "vantix_info": f'<circle cx="12" cy="12" r="10" fill="none" stroke="{ink}" stroke-width="2"/>'
                       f'<path d="M12 11 V17" stroke="{ink}" stroke-width="2.2" stroke-linecap="round"/><circle cx="12" cy="7.5" r="1.4" fill="{ink}"/>',
        "copy": f'<rect x="8" y="8" width="13" height="13" rx="2" fill="none" stroke="{ink}" stroke-width="2"/>'
                f'<path d="M16 4 H5 A2 2 0 0 0 3 6 V16" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "edit": f'<path d="M4 20 L4.8 15.8 L15.5 5.1 L18.9 8.5 L8.2 19.2 Z" fill="none" stroke="{ink}" stroke-width="2" stroke-linejoin="round"/>'
                f'<path d="M14 6.6 L17.4 10 M4 22 H20" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "settings_core": f'<circle cx="12" cy="12" r="3.2" fill="none" stroke="{ink}" stroke-width="2"/>'
                         f'<path d="M12 2.5 V5.5 M12 18.5 V21.5 M2.5 12 H5.5 M18.5 12 H21.5 M5.3 5.3 L7.4 7.4 M16.6 16.6 L18.7 18.7 '
                         f'M5.3 18.7 L7.4 16.6 M16.6 7.4 L18.7 5.3" stroke="{ink}" stroke-width="2.4" stroke-linecap="round"/>'
                         f'<circle cx="12" cy="12" r="7" fill="none" stroke="{ink}" stroke-width="2"/>',
        "support_core": f'<path d="M4 14 V12 A8 8 0 0 1 20 12 V14" fill="none" stroke="{ink}" stroke-width="2"/>'
                        f'<rect x="2.5" y="13" width="4" height="6" rx="1.5" fill="{ink}"/><rect x="17.5" y="13" width="4" height="6" rx="1.5" fill="{ink}"/>'
                        f'<path d="M19.5 19 C19.5 21 17 21.5 13 21.5" fill="none" stroke="{ink}" stroke-width="1.6" stroke-linecap="round"/>',
        "about_us_core": f'<circle cx="12" cy="12" r="10" fill="none" stroke="{ink}" stroke-width="2"/>'
                         f'<path d="M9.3 9.5a2.8 2.8 0 1 1 3.9 2.6c-.8.4-1.2 1-1.2 1.8v.6" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>'
                         f'<circle cx="12" cy="17.3" r="1.2" fill="{ink}"/>',
        "call": f'<path d="M6.6 10.8c1.4 2.8 3.8 5.1 6.6 6.6l2.2-2.2c.3-.3.7-.4 1-.2 1.1.4 2.3.6 3.6.6.6 0 1 .4 1 1V20c0 .6-.4 1-1 1'
                f'C10.6 21 3 13.4 3 4c0-.6.4-1 1-1h3.5c.6 0 1 .4 1 1 0 1.3.2 2.5.6 3.6.1.3 0 .7-.2 1z" fill="{ink}"/>',
        "transfer_call": f'<path d="M6.6 10.8c1.4 2.8 3.8 5.1 6.6 6.6l2.2-2.2c.3-.3.7-.4 1-.2 1.1.4 2.3.6 3.6.6.6 0 1 .4 1 1V20c0 .6-.4 1-1 1'
                         f'C10.6 21 3 13.4 3 4c0-.6.4-1 1-1h3.5c.6 0 1 .4 1 1 0 1.3.2 2.5.6 3.6.1.3 0 .7-.2 1z" fill="{ink}"/>'
                         f'<path d="M14 6 H21 M18 3 L21 6 L18 9" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
        "transfer_dialog": f'<path d="M3 4 H15 A2 2 0 0 1 17 6 V13 A2 2 0 0 1 15 15 H8 L4 19 V15 A2 2 0 0 1 1 13 V6 A2 2 0 0 1 3 4 Z" '
                           f'fill="none" stroke="{ink}" stroke-width="2" stroke-linejoin="round"/>'
                           f'<path d="M14 19 H22 M19 16 L22 19 L19 22" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
        "contact_information": f'<rect x="2" y="4" width="20" height="16" rx="2" fill="none" stroke="{ink}" stroke-width="2"/>'
                               f'<circle cx="8.5" cy="10.5" r="2.5" fill="{ink}"/><path d="M4.5 17c0-2 1.8-3 4-3s4 1 4 3z" fill="{ink}"/>'
                               f'<path d="M14.5 10 H19 M14.5 14 H19" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "filter": f'<path d="M3 5 H21 L14 13 V19 L10 21 V13 Z" fill="none" stroke="{ink}" stroke-width="2" stroke-linejoin="round"/>',
        "exit_core": f'<path d="M14 4 H6 A2 2 0 0 0 4 6 V18 A2 2 0 0 0 6 20 H14" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>'
                     f'<path d="M10 12 H21 M17 8 L21 12 L17 16" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
        # A card with an arrow up into a cloud: the client's data sent to the CRM.
        "send_to_crm": f'<path d="M7 18 H5.5 A4 4 0 0 1 5.2 10 A6 6 0 0 1 16.8 8.6 A4.7 4.7 0 0 1 18.5 18 H17" fill="none" '
                       f'stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'
                       f'<path d="M12 21 V12.5 M8.8 15.5 L12 12.3 L15.2 15.5" fill="none" stroke="{ink}" stroke-width="2" '
                       f'stroke-linecap="round" stroke-linejoin="round"/>',
        # A card with a question mark: asking the client for contact details.
        "get_data": f'<rect x="2" y="4" width="20" height="16" rx="2" fill="none" stroke="{ink}" stroke-width="2"/>'
                    f'<circle cx="8.5" cy="10.5" r="2.5" fill="{ink}"/><path d="M4.5 17c0-2 1.8-3 4-3s4 1 4 3z" fill="{ink}"/>'
                    f'<path d="M15 9.6a2.2 2.2 0 1 1 3 2c-.6.3-.9.8-.9 1.4v.4" fill="none" stroke="{ink}" stroke-width="1.8" '
                    f'stroke-linecap="round"/><circle cx="17.1" cy="16.4" r="1" fill="{ink}"/>',
    }
    for name, body in menu.items():
        write(f"popup_menu_icons/{name}.svg", "  " + body)

    # The kit's own small pictures (tinted by the caller).
    ui = {
        "check_circle": f'<circle cx="12" cy="12" r="9.5" fill="none" stroke="{ink}" stroke-width="2"/>'
                        f'<path d="M7.5 12.3 L10.6 15.4 L16.5 9.2" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
        "more_horiz": f'<g fill="{ink}"><circle cx="5" cy="12" r="2"/><circle cx="12" cy="12" r="2"/><circle cx="19" cy="12" r="2"/></g>',
        "search": f'<circle cx="10.5" cy="10.5" r="6" fill="none" stroke="{ink}" stroke-width="2"/>'
                  f'<path d="M15 15 L20.5 20.5" stroke="{ink}" stroke-width="2.4" stroke-linecap="round"/>',
        "close": f'<path d="M6 6 L18 18 M18 6 L6 18" stroke="{ink}" stroke-width="2" stroke-linecap="round"/>',
        "upload_file": f'<path d="M6 2 H14 L20 8 V22 H4 V4 A2 2 0 0 1 6 2 Z M14 2 V8 H20" fill="none" stroke="{ink}" stroke-width="1.6" stroke-linejoin="round"/>'
                       f'<path d="M12 19 V11 M8.8 14 L12 10.8 L15.2 14" fill="none" stroke="{ink}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        # Drawn in their own colours (not tinted): a white mark on a disc.
        "add_circle": f'<circle cx="12" cy="12" r="11" fill="#59B75C"/><path d="M12 6.5 V17.5 M6.5 12 H17.5" stroke="#FFFFFF" stroke-width="2.2" stroke-linecap="round"/>',
        "error": f'<circle cx="12" cy="12" r="11" fill="#EB5757"/><path d="M12 6.5 V13.5" stroke="#FFFFFF" stroke-width="2.4" stroke-linecap="round"/>'
                 f'<circle cx="12" cy="17.2" r="1.4" fill="#FFFFFF"/>',
        "delete_forever": f'<path d="M6 7 H18 L17 21 H7 Z M4 5 H20 M9 5 V3 H15 V5 M9.5 11 L14.5 16 M14.5 11 L9.5 16" fill="none" '
                          f'stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
        "arrow_back": f'<path d="M20 12 H5 M11 6 L5 12 L11 18" fill="none" stroke="{ink}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    }
    for name, body in ui.items():
        write(f"ui/{name}.svg", "  " + body)

    # Numbered user pictures: a head and shoulders on a coloured disc.
    palette = [GREEN, BLUE, "#59B75C", ORANGE, PURPLE, TEAL, "#E0A526", "#5B8DD6", "#D96C8A", GREY]
    for i, colour in enumerate(palette):
        write(f"user/user_{i}.svg", f'  <circle cx="12" cy="12" r="12" fill="{colour}"/>\n'
              '  <circle cx="12" cy="9.5" r="4" fill="#FFFFFF"/>\n'
              '  <path d="M4.8 19.5 C5.8 15.8 8.6 14.5 12 14.5 C15.4 14.5 18.2 15.8 19.2 19.5 A11 11 0 0 1 4.8 19.5 Z" fill="#FFFFFF"/>')

    # The mascot: a round green crocodile head, three moods.
    def croco(extra):
        return ('  <ellipse cx="100" cy="120" rx="78" ry="58" fill="#4BAE50"/>\n'
                '  <ellipse cx="100" cy="150" rx="62" ry="22" fill="#C1E4C2"/>\n'
                '  <circle cx="70" cy="72" r="20" fill="#4BAE50"/><circle cx="130" cy="72" r="20" fill="#4BAE50"/>\n'
                '  <circle cx="70" cy="72" r="11" fill="#FFFFFF"/><circle cx="130" cy="72" r="11" fill="#FFFFFF"/>\n'
                '  <circle cx="72" cy="74" r="5" fill="#1D221D"/><circle cx="132" cy="74" r="5" fill="#1D221D"/>\n'
                '  <circle cx="86" cy="118" r="3" fill="#2E7D32"/><circle cx="114" cy="118" r="3" fill="#2E7D32"/>\n' + extra)
    write("croco/Croco9.svg", croco('  <path d="M62 146 Q100 170 138 146" fill="none" stroke="#1D221D" stroke-width="4" stroke-linecap="round"/>'), 200, 190)
    write("croco/croco_qa.svg", croco('  <path d="M70 156 Q100 140 130 156" fill="none" stroke="#1D221D" stroke-width="4" stroke-linecap="round"/>\n'
                                      '  <text x="168" y="52" font-family="Open Sans, sans-serif" font-weight="700" font-size="40" fill="#EB5757">!</text>'), 200, 190)
    write("croco/croco_doesnt_know.svg", croco('  <path d="M72 150 H128" stroke="#1D221D" stroke-width="4" stroke-linecap="round"/>\n'
                                               '  <text x="160" y="52" font-family="Open Sans, sans-serif" font-weight="700" font-size="40" fill="#2F80ED">?</text>'), 200, 190)

    gear = lambda cx, cy, r, colour: (
        f'  <circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{colour}" stroke-width="{r * 0.55:.1f}" stroke-dasharray="{r * 0.55:.1f} {r * 0.42:.1f}"/>\n'
        f'  <circle cx="{cx}" cy="{cy}" r="{r * 0.72:.1f}" fill="{colour}"/>\n'
        f'  <circle cx="{cx}" cy="{cy}" r="{r * 0.3:.1f}" fill="#FFFFFF"/>')
    write("settings/settings_gears.svg", gear(48, 52, 30, GREEN) + "\n" + gear(88, 86, 20, "#59B75C"), 120, 120)

    # The window and desktop-entry icon: the logo's disc alone.
    write("logo/logo_icon.svg", '  <circle cx="64" cy="64" r="60" fill="#4BAE50"/>\n'
          '  <path d="M24 64 h13 l9 -24 l13 48 l11 -37 l9 26 l7 -13 h18" fill="none" stroke="#FFFFFF" stroke-width="8" '
          'stroke-linecap="round" stroke-linejoin="round"/>', 128, 128)

    # The "Sign in with Google" picture: a "G" in four of our own colours.
    write("google.svg", '  <g fill="none" stroke-width="2.6" stroke-linecap="butt">\n'
          f'    <path d="M12.6 4.6 A5.6 5.6 0 0 0 3.4 6.4" stroke="{RED}"/>\n'
          f'    <path d="M3.4 6.4 A5.6 5.6 0 0 0 3.6 11.9" stroke="#F2C94C"/>\n'
          f'    <path d="M3.6 11.9 A5.6 5.6 0 0 0 12.9 11.8" stroke="{GREEN}"/>\n'
          f'    <path d="M12.9 11.8 A5.6 5.6 0 0 0 13.6 8.3 H8.2" stroke="{BLUE}"/>\n'
          '  </g>', 16, 16)
    return 0


if __name__ == "__main__":
    sys.exit(main())
