#!/usr/bin/env python3
"""Holds a translation against the template: every text translated, none fuzzy, and each
translation with the same numbered placeholders {1} {2} ... as its English."""
import re
import sys


def unquote(s):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), s)


def entries(path):
    """(context, msgid, plural, [msgstr...], fuzzy) for each entry, obsolete ones left out."""
    out, cur, field, flags = [], None, None, ''
    def close():
        if cur is not None and cur['msgid']:
            out.append(cur)
    for raw in open(path, encoding='utf-8'):
        line = raw.strip()
        if line.startswith('#~'):
            continue
        if line.startswith('#,'):
            flags = line
            continue
        if not line or line.startswith('#'):
            continue
        m = re.match(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+"(.*)"$', line)
        if m:
            key, text = m.group(1), unquote(m.group(2))
            if key in ('msgctxt', 'msgid') and (cur is None or 'msgstr' in ''.join(cur['keys'])):
                close()
                cur = {'ctx': None, 'msgid': '', 'plural': None, 'strs': [], 'keys': [],
                       'fuzzy': 'fuzzy' in flags}
                flags = ''
            cur['keys'].append(key)
            if key == 'msgctxt':
                cur['ctx'] = text
            elif key == 'msgid':
                cur['msgid'] = text
            elif key == 'msgid_plural':
                cur['plural'] = text
            else:
                cur['strs'].append(text)
            field = key
        elif line.startswith('"') and cur is not None:
            text = unquote(line[1:-1])
            if field == 'msgctxt':
                cur['ctx'] += text
            elif field == 'msgid':
                cur['msgid'] += text
            elif field == 'msgid_plural':
                cur['plural'] += text
            else:
                cur['strs'][-1] += text
    close()
    return out


def placeholders(text):
    return sorted(set(re.findall(r'\{[1-9]\}', text)))


def main(template, translation):
    wanted = {(e['ctx'], e['msgid']) for e in entries(template)}
    have = {(e['ctx'], e['msgid']): e for e in entries(translation)}
    problems = []
    for key in sorted(wanted, key=lambda k: (k[0] or '', k[1])):
        e = have.get(key)
        name = (key[0] + ' | ' if key[0] else '') + key[1]
        if e is None or not any(e['strs']) or not all(e['strs']):
            problems.append(f'untranslated: {name}')
        elif e['fuzzy']:
            problems.append(f'fuzzy: {name}')
        else:
            english = placeholders(e['msgid'] + (e['plural'] or ''))
            for s in e['strs']:
                if placeholders(s) != english:
                    problems.append(f'placeholders {placeholders(s)} for {english}: {name}')
    for p in problems:
        print(f'{translation}: {p}', file=sys.stderr)
    if problems:
        sys.exit(1)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
