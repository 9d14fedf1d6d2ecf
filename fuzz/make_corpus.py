#!/usr/bin/env python3
"""Writes the seed corpora (corpus/<target>/) from the test vectors. Run from fuzz/."""
import os
import struct
import zlib

u8 = lambda v: struct.pack('<B', v)
u16 = lambda v: struct.pack('<H', v)
u32 = lambda v: struct.pack('<I', v)
s16 = lambda b: u16(len(b)) + b
s32 = lambda b: u32(len(b)) + b
zipped = lambda raw, stated=None: u32(len(raw) if stated is None else stated) + s32(zlib.compress(raw))


def props(d):
    return u32(len(d)) + b''.join(u32(k) + s16(v) for k, v in d)


def strmap(d):
    return u32(len(d)) + b''.join(s16(k) + s16(v) for k, v in d)


def action(svc, app, act, data, tail=b''):
    return u32(svc) + u32(app) + u32(act) + s16(data) + u32(0) + tail


def envelope(mx, mn, body):
    return u32(mx) + u32(mn) + s16(body) + u32(0)


singer = props([(1, b'http://song'), (2, b'title'), (22, b'12'), (22, b'99'), (27, b'gold'), (28, b'6'),
                (44, b'http://zone'), (45, b'http://album'), (46, b'http://set'), (121, b'12345'), (999, b'x')]) \
    + u32(2) + s16(b'p1.jpg') + s16(b'page1') + s16(b'p2.jpg') + s16(b'')
noble = u32(0) + u32(4321) + props([(0, b'1'), (1, b'0'), (3, b'\xe5\x85\xac'), (4, b'7'), (7, b'1'), (8, b'2'),
                                   (11, b'A-1'), (12, b'http://car'), (25, b'2030-01-02 03:04:05'), (26, b'1')]) \
    + u32(2) + props([(16, b'8'), (22, b'http://m8')]) + u32(0) + strmap([(b'k', b'v')])
resp = u32(20140520) + u32(2) + u32(3) + u32(1) + u32(9) + u32(0) + u32(0) + s16(b'')
res = lambda r, i: u32(r) + u32(11) + u32(22) + u32(i)
actions = u32(3) + action(2018, 1016, 2, res(0, 5)) + action(2018, 1016, 4, res(1, 6)) + action(2018, 1016, 3, res(0, 7))

singer_body = u8(1) + u32(77) + zipped(singer)
noble_body = zipped(noble)
activity_plain = action(0, 2013, 15, resp, strmap([]))
activity_zipped = action(0, 2013, 15, zipped(resp), strmap([(b'zipped', b'')]))
combo_plain = u32(300) + u32(120) + u8(0) + actions
combo_zipped = u32(300) + u32(120) + u8(1) + zipped(actions)

blob = lambda entries: u32(len(entries)) + b''.join(u16(k) + s16(v) for k, v in entries)

seeds = {
    'fuzz_envelope': [
        envelope(32, 1, singer_body), envelope(32, 3, noble_body), envelope(300, 123, activity_zipped),
        envelope(300, 120, combo_zipped), envelope(300, 120, combo_plain),
        u32(32) + u32(3) + u16(0) + s32(noble_body), u32(32) + u32(1) + u16(0),
        envelope(32, 0, u32(1234)),
    ],
    'fuzz_singer_answer': [u8(0) + singer_body, u8(0) + u8(0) + u32(77) + zipped(singer, 4096), u8(1) + singer,
                           u8(0x81) + singer, u8(0xC1) + singer],
    'fuzz_noble_answer': [u8(0) + noble_body, u8(1) + noble, u8(0x81) + noble],
    'fuzz_activity_answer': [u8(0) + activity_plain, u8(0) + activity_zipped, u8(1) + resp,
                             u8(0) + action(0, 2013, 15, zipped(resp), strmap([(b'other', b'1')]))],
    'fuzz_subscribe_answer': [u8(0) + combo_plain, u8(0) + combo_zipped, u8(1) + actions,
                              u8(0) + u32(300) + u32(120) + u8(0) + u32(0)],
    'fuzz_plugin_props': [blob([(20, b'12'), (53, b'3')]), blob([(20, b'1'), (53, b'2'), (20, b'7')]),
                          blob([(20, b'12abc'), (53, b'-3')]), blob([(20, b' +99999999999')]),
                          blob([(20, b'8')])[:-1], u32(0)],
}


def read(path):
    with open(os.path.join('..', path), 'rb') as f:
        return f.read()


def level_reply(user, fields):
    return ('{"result":"0","levelOrderMap":[{"%s":[{%s}]}]}' % (user, fields)).encode()


layouts = ['GlimmerixSettingWnd.xml', 'GlimmerixTips.xml', 'GlimmerixTitle.xml', 'GlimmerixWnd.xml',
           'GlimmerixWnd_gray.xml']
state = b'{"BMultiVideo":"true","VideoTogetherUids":["11","22","x"]}'
seeds.update({
    'fuzz_level_reply': [
        level_reply('12345', '"noble":"3","expire_date":"2015-03-09 08:00:00","is_singer":"true",'
                             '"max_level":"7","min_level":"3"'),
        level_reply('4294987301', '"is_singer":"false","max_level":"20"'),
        level_reply('12345', '"expire_date":"2015-03-29 02:30:00","noble":"abc"'),
        b'{"result":"1","levelOrderMap":[]}', b'{"levelOrderMap":[],"result":"0"}',
    ],
    'fuzz_ticket_action': [b'\x01' + state, b'\x01{"BMultiVideo":"false"}', b'\x00VideoStreamState|' + state,
                           b'\x00a|b|c', b'\x01{"BMultiVideo":"TRUE","VideoTogetherUids":[]}'],
    'fuzz_layout': [read('src/entglimmerix/resources/layout/' + name) for name in layouts] + [
        b'<xmlui><KivFrameWindow fixSize="10,10" layout="Anchor"><KivWidget anchor="Left:0|Right:4|Top:0|Bottom:6" '
        b'z="1" backgroundColor="1,2,3,4"/></KivFrameWindow></xmlui>'],
    'fuzz_fonts': [read('src/entglimmerix/resources/layout/fonts.xml'),
                   b'<xmlui-resource><Font name="A" size="0"/></xmlui-resource>'],
    'fuzz_backend_data': [read('backend/data/sample.json'),
                          b'{"users":[{"uid":1}],"level_replies":[{"uid":2,"body":"x","repeat":3}]}'],
})

for target, items in seeds.items():
    folder = os.path.join('corpus', target)
    os.makedirs(folder, exist_ok=True)
    for i, data in enumerate(items):
        with open(os.path.join(folder, 'seed-%02d' % i), 'wb') as f:
            f.write(data)
