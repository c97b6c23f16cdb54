#!/usr/bin/python3
"""The main window as a screen reader finds it through AT-SPI, and Enter from the query box, on a real X display
with a window manager. Usage: test_accessibility.py PROBE [TREE_FILE]. Runs inside a D-Bus session; exits non-zero
on the first failure."""
import os
import subprocess
import sys

import pyatspi
from gi.repository import GLib

INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX,
               pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
               pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PROGRESS_BAR}

events = []


def record(event):
    try:
        said = event.any_data if event.type == 'object:announcement' else None
        events.append((event.type, event.source.name, event.source.getRoleName(), said))
    except Exception:  # the source may be gone already
        pass


def heard(kind, name=None, said=None):
    """The events of `kind` heard so far (from a source named `name`, saying `said`)."""
    return [e for e in events if e[0] == kind and (name is None or e[1] == name) and (said is None or e[3] == said)]


def wait_for(what, condition):
    """Waits until `condition` holds, testing it after every event that arrives and at each tick of a slow timer
    (for what no event announces, such as an application joining the bus). CTest's timeout is the one bound; the
    line printed first says what a run that reached it was waiting for."""
    print('waiting for ' + what, flush=True)
    context = GLib.MainContext.default()
    while True:
        found = condition()
        if found:
            return found
        context.iteration(True)


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print('PASS: ' + message)


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def value_of(node):
    try:
        return node.queryValue().currentValue
    except NotImplementedError:
        return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def labelled_by(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(relation.getNTargets())]


def describe(node, depth):
    line = '%s%s "%s"' % ('  ' * depth, node.getRoleName(), node.name)
    value, text = value_of(node), text_of(node)
    if value is not None:
        line += ' value=%g' % value
    if text:
        line += ' text="%s"' % text
    states = node.getState()
    if states.contains(pyatspi.STATE_FOCUSED):
        line += ' [focused]'
    if not states.contains(pyatspi.STATE_SHOWING):
        line += ' [not showing]'
    labels = labelled_by(node)
    if labels:
        line += ' labelled by "%s"' % '", "'.join(labels)
    return line


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == 'Trawlix' and app.childCount > 0:
            return app
    return None


def find(root, role, name):
    for node, _ in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def main():
    probe = sys.argv[1]
    tree_file = sys.argv[2] if len(sys.argv) > 2 else None
    # The screen-reader flag, set as Orca sets it when it starts (which starts the accessibility bus).
    print('waiting for the accessibility bus', flush=True)
    subprocess.run(['gdbus', 'call', '--session', '--dest', 'org.a11y.Bus', '--object-path', '/org/a11y/bus',
                    '--method', 'org.freedesktop.DBus.Properties.Set', 'org.a11y.Status', 'ScreenReaderEnabled',
                    '<true>'], check=True, stdout=subprocess.DEVNULL)
    env = dict(os.environ, QT_QPA_PLATFORM='xcb')
    env.pop('QT_LINUX_ACCESSIBILITY_ALWAYS_ON', None)
    program = subprocess.Popen([probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True)

    def send(command):
        program.stdin.write(command + '\n')
        program.stdin.flush()
        if program.stdout.readline().strip() != 'ok':
            fail('the window did not take "%s"' % command)

    GLib.timeout_add(100, lambda: True)  # the slow tick of wait_for
    try:
        print('waiting for the accessibility registry', flush=True)
        pyatspi.Registry.registerEventListener(record, 'object:property-change:accessible-name',
                                               'object:property-change:accessible-value', 'object:value-changed',
                                               'object:announcement')
        app = wait_for('the window on the accessibility bus', application)
        frame = wait_for('the main window', lambda: find(app, pyatspi.ROLE_FRAME, 'Trawlix'))
        query = wait_for('the focus in the query box', lambda: next((n for n, _ in walk(frame) if n.getRole() ==
                         pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)), None))

        tree = [describe(node, depth) for node, depth in walk(app)]
        if tree_file:
            with open(tree_file, 'w') as out:
                out.write('\n'.join(tree) + '\n')
        print('\n'.join(tree))

        # Every control a user can reach has a name.
        unnamed = [describe(n, 0) for n, _ in walk(frame) if n.getRole() in INTERACTIVE and not n.name.strip()]
        check(not unnamed, 'every reachable control is named' + ''.join('\n  unnamed: ' + u for u in unnamed))

        # The names a sighted user reads beside each control.
        check(query.getRole() == pyatspi.ROLE_TEXT and query.name == 'Search for:',
              'the focused query field is announced as "Search for:"')
        check(find(frame, pyatspi.ROLE_COMBO_BOX, 'Search for:') is not None, 'the query box is "Search for:"')
        # A combo box's name is its current item on this desktop; its caption comes as the label beside it.
        collection = find(frame, pyatspi.ROLE_COMBO_BOX, 'Web Pages')
        check(collection is not None and 'Search for:' in labelled_by(collection),
              'the collection box "Web Pages" is labelled "Search for:"')
        limit = find(frame, pyatspi.ROLE_TEXT, 'Limit search to \u2026 seconds')
        check(limit is not None and text_of(limit) == '45', 'the time limit is "Limit search to \u2026 seconds", 45')
        for engine in ['Alta Vista:', 'Excite:', 'Infoseek:', 'Lycos:', 'Magellan:']:
            check(find(frame, pyatspi.ROLE_LABEL, engine + ' Waiting.') is not None,
                  'the status line reads "%s Waiting." as one line' % engine)
        # The counter, not its caption beside it: the one that has a value.
        remaining = next((n for n, _ in walk(frame) if n.name == 'Remaining Time' and value_of(n) is not None), None)
        links = next((n for n, _ in walk(frame) if n.name == 'Total Links Found' and value_of(n) is not None), None)
        check(remaining is not None and links is not None, 'the counters with their numbers are "Remaining Time", "Total Links Found"')

        # Changes are announced as the texts change, each once: a later change of another line is the fence after
        # which every event of the first has arrived.
        name_change = 'object:property-change:accessible-name'
        send('status 0 Connection refused.')
        send('status 1 Host found...')
        wait_for('the status changes announced', lambda: heard(name_change, 'Excite: Host found...'))
        check(len(heard(name_change, 'Alta Vista: Connection refused.')) == 1,
              'a status change is announced once as "Alta Vista: Connection refused." (heard %d times)'
              % len(heard(name_change, 'Alta Vista: Connection refused.')))
        for command, counter, number in [('time 42', remaining, 42), ('links 17', links, 17)]:
            del events[:]
            send(command)
            wait_for('the new number announced', lambda: heard('object:value-changed', counter.name))
            check(value_of(counter) == number, '"%s" is heard changing to %d (reads %s)'
                  % (counter.name, number, value_of(counter)))
        send('time ')
        send('links ')
        send('status 0 Waiting.')
        send('status 1 Waiting.')

        # Enter in the query box starts the search; with no engine it ends in "No links found!".
        send('no-engines')
        subprocess.run(['xdotool', 'type', '--delay', '20', 'cats'], check=True)
        subprocess.run(['xdotool', 'key', 'Return'], check=True)
        wait_for('the search to start', lambda: find(app, pyatspi.ROLE_FRAME, 'Trawlix - [Searching for: cats]'))
        check(True, 'Enter in the query box starts the search')
        box = wait_for('the box', lambda: next((n for n, _ in walk(app) if n.getRole() in (
            pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and n.name == 'Trawlix'), None))
        check(find(box, pyatspi.ROLE_LABEL, 'No links found!') is not None, 'the box says "No links found!"')
        check(find(box, pyatspi.ROLE_PUSH_BUTTON, 'OK') is not None, 'the box has an OK button')
        # The box is on the bus a moment before its button takes the focus.
        wait_for('the focus on its OK button', lambda: find(box, pyatspi.ROLE_PUSH_BUTTON, 'OK').getState().contains(
            pyatspi.STATE_FOCUSED))
        check(True, 'its OK button has the focus')
        if os.environ.get('TRAWLIX_SHOTS'):
            subprocess.run(['import', '-window', 'root', os.path.join(os.environ['TRAWLIX_SHOTS'], 'box.png')])
        subprocess.run(['xdotool', 'key', 'Return'], check=True)
        wait_for('the window back to idle', lambda: find(app, pyatspi.ROLE_FRAME, 'Trawlix'))
        check(True, 'Enter on the box closes it and the window is idle again')
        # The results build and the hand-off say what is happening, whatever has the focus.
        for command, said in [('progress 0', 'Please wait while Trawlix prepares your search results.'),
                              ('open', 'Opening the results page in your browser.')]:
            del events[:]
            send(command)
            wait_for('the announcement "%s"' % said, lambda: heard('object:announcement', said=said))
            check(True, 'announced: "%s"' % said)
        send('quit')
        program.wait()
        print('All accessibility checks passed')
    finally:
        if program.poll() is None:
            program.kill()


if __name__ == '__main__':
    main()
