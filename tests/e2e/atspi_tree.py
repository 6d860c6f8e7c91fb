#!/usr/bin/python3
"""What a screen reader sees of a program through AT-SPI, one line per object:
    role 'name' labelled-by['...'] label-for['...'] keys[Press=Alt+I]
    atspi_tree.py tree APP          the tree of the application named APP
    atspi_tree.py press APP NAME    runs the Press action of the push button named NAME
Waits up to 20 s for the application (and the button) to appear on the accessibility bus."""
import sys
import time

import pyatspi


def relations(accessible):
    parts = []
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i).name for i in range(relation.getNTargets())]
        parts.append("%s%s" % (relation.getRelationType().value_nick, targets))
    return parts


def keys(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return ["%s=%s" % (action.getName(i), action.getKeyBinding(i))
            for i in range(action.nActions) if action.getKeyBinding(i)]


def line(accessible):
    extra = relations(accessible)
    bound = keys(accessible)
    if bound:
        extra.append("keys[%s]" % ",".join(bound))
    return " ".join(["%s %r" % (accessible.getRoleName(), accessible.name)] + extra)


def dump(accessible, depth=0):
    print("  " * depth + line(accessible))
    for i in range(accessible.childCount):
        dump(accessible.getChildAtIndex(i), depth + 1)


def find_application(name):
    deadline = time.time() + 20
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit("no application %r on the accessibility bus" % name)


def find(accessible, role, name):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def main():
    command, application = sys.argv[1], sys.argv[2]
    app = find_application(application)
    if command == "tree":
        for i in range(app.childCount):
            dump(app.getChildAtIndex(i))
    elif command == "press":
        button = find(app, "push button", sys.argv[3])
        if button is None:
            sys.exit("no push button %r" % sys.argv[3])
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))
    else:
        sys.exit("unknown command " + command)


main()
