#!/usr/bin/env python3
"""Writes the main window's own SVG pictures under assets/images/: the five
navigation pictures (plain and active), the lost-connection and update
pictures and the notice-bar icons. Simple geometric drawings of our own; run
again after a change (the files are committed)."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "images")
GREEN, GREY, RED, WHITE = "#4BAE50", "#979797", "#EB5757", "#FFFFFF"


def write(rel, body, w=24, h=24):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def stroke(colour, d, width=1.8):
    return (f'  <path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            'stroke-linecap="round" stroke-linejoin="round"/>')


# Each navigation picture as outlines; the active one in green.
MENU = {
    # a speech bubble with three dots
    "icon_menu_messanger": lambda c: stroke(c, "M4 5 H20 A1.5 1.5 0 0 1 21.5 6.5 V15 A1.5 1.5 0 0 1 20 16.5 H10 L5.5 20 V16.5 H4 A1.5 1.5 0 0 1 2.5 15 V6.5 A1.5 1.5 0 0 1 4 5 Z")
    + f'\n  <g fill="{c}"><circle cx="8" cy="10.8" r="1.2"/><circle cx="12" cy="10.8" r="1.2"/><circle cx="16" cy="10.8" r="1.2"/></g>',
    # a clock with a turning arrow
    "icon_menu_call_history": lambda c: stroke(c, "M4.5 12 A7.5 7.5 0 1 0 7 6.4") + "\n" + stroke(c, "M4 4.5 V8 H7.5")
    + "\n" + stroke(c, "M12 8 V12.5 L15 14.5"),
    # a keypad of nine dots
    "icon_menu_dialer": lambda c: f'  <g fill="{c}">' + "".join(
        f'<circle cx="{x}" cy="{y}" r="1.8"/>' for y in (5, 10.5, 16) for x in (6, 12, 18)) + f'<circle cx="12" cy="21" r="1.8"/></g>',
    # a screen with a person
    "icon_menu_clients_online": lambda c: stroke(c, "M3 4.5 H21 V16 H3 Z M9 20 H15 M12 16 V20")
    + "\n" + stroke(c, "M9 13.5 A3 3 0 0 1 15 13.5") + f'\n  <circle cx="12" cy="9" r="2" fill="none" stroke="{c}" stroke-width="1.8"/>',
    # two people
    "icon_menu_employees": lambda c: f'  <circle cx="9" cy="8" r="3.2" fill="none" stroke="{c}" stroke-width="1.8"/>\n'
    + stroke(c, "M3 19.5 A6 6 0 0 1 15 19.5") + f'\n  <circle cx="16.5" cy="8.5" r="2.5" fill="none" stroke="{c}" stroke-width="1.6"/>\n'
    + stroke(c, "M17 13.5 A5 5 0 0 1 21.5 19", 1.6),
}


def main():
    for name, draw in MENU.items():
        write(f"icon_menu/{name}.svg", draw(GREY))
        write(f"icon_menu/{name}_active.svg", draw(GREEN))
    # A red disc with a white cross: no connection.
    write("error.svg", f'  <circle cx="12" cy="12" r="11" fill="{RED}"/>\n'
          + stroke(WHITE, "M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5", 2.2))
    # A rocket rising: body, window, fins and flame.
    write("rocket.svg", '  <path d="M50 6 C66 20 72 42 66 66 H34 C28 42 34 20 50 6 Z" fill="#E8F5E9" stroke="#4BAE50" stroke-width="4"/>\n'
          '  <circle cx="50" cy="36" r="9" fill="#FFFFFF" stroke="#4BAE50" stroke-width="4"/>\n'
          '  <path d="M34 52 L20 70 L34 66 Z M66 52 L80 70 L66 66 Z" fill="#4BAE50"/>\n'
          '  <path d="M40 70 Q50 96 60 70 Z" fill="#F2994A"/>', 100, 100)
    # Notice-bar icons, drawn in black and tinted where shown.
    write("core/phonelink_off.svg", stroke("#000000", "M7 3.5 H17 A1.5 1.5 0 0 1 18.5 5 V19 A1.5 1.5 0 0 1 17 20.5 H7 A1.5 1.5 0 0 1 5.5 19 V5 A1.5 1.5 0 0 1 7 3.5 Z M10.5 17.5 H13.5")
          + "\n" + stroke("#000000", "M3 3 L21 21", 2))
    write("core/system_update.svg", stroke("#000000", "M7 2.5 H17 A1.5 1.5 0 0 1 18.5 4 V20 A1.5 1.5 0 0 1 17 21.5 H7 A1.5 1.5 0 0 1 5.5 20 V4 A1.5 1.5 0 0 1 7 2.5 Z")
          + "\n" + stroke("#000000", "M12 7 V15 M8.8 11.8 L12 15 L15.2 11.8", 2))
    write("core/mic_off.svg", stroke("#000000", "M12 3.5 A2.8 2.8 0 0 1 14.8 6.3 V11.5 A2.8 2.8 0 0 1 9.2 11.5 V6.3 A2.8 2.8 0 0 1 12 3.5 Z M6.5 11.5 A5.5 5.5 0 0 0 17.5 11.5 M12 17 V20.5")
          + "\n" + stroke("#000000", "M4 4 L20 20", 2))


if __name__ == "__main__":
    main()
