/* Moves and presses kwin's own pointer through its fake-input Wayland
 * protocol, for the window tests under kwin's Wayland session (XTest moves
 * only XWayland's pointer there). Reads commands from standard input, one a
 * line, and answers each with "ok" once kwin has read it:
 *   move X Y    the pointer to screen point (X, Y)
 *   down / up   the left button
 */
#include <stdio.h>
#include <string.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

int main(void)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "fake_pointer: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "Tapwick window tests", "drives the pointer in a test session");
    char line[128];
    while (fgets(line, sizeof line, stdin)) {
        double x = 0;
        double y = 0;
        if (sscanf(line, "move %lf %lf", &x, &y) == 2)
            org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
        else if (strncmp(line, "down", 4) == 0)
            org_kde_kwin_fake_input_button(fake, 0x110 /* BTN_LEFT */, 1);
        else if (strncmp(line, "up", 2) == 0)
            org_kde_kwin_fake_input_button(fake, 0x110, 0);
        else
            continue;
        if (wl_display_roundtrip(display) < 0)
            return 1;
        puts("ok");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
