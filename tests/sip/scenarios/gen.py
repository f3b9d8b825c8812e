#!/usr/bin/env python3
# Writes the answering (UAS) scenarios from shared fragments, so that each
# file stays a plain SIPp scenario. Run it after changing a fragment.
import pathlib

HEAD = '''<?xml version="1.0" encoding="ISO-8859-1" ?>
<!DOCTYPE scenario SYSTEM "sipp.dtd">
<!-- {doc} -->
<scenario name="{name}">
'''
TAIL = '</scenario>\n'

SDP = '''v=0
      o=sipp 1 {ver} IN IP[local_ip_type] [local_ip]
      s=-
      c=IN IP[media_ip_type] [media_ip]
      t=0 0
      m=audio [media_port] RTP/AVP 0
      a=rtpmap:0 PCMU/8000
      a={dir}
'''

def recv_invite(extra=''):
    return f'''  <recv request="INVITE" crlf="true" rrs="true">
    <action>
      <ereg regexp=".*" search_in="hdr" header="From:" assign_to="remote"/>
{extra}    </action>
  </recv>
'''

def reply(code, reason, sdp=None, tag=True, cseq='[last_CSeq:]', to='[last_To:]'):
    body = f'''      Content-Type: application/sdp
      Content-Length: [len]

      {sdp}''' if sdp else '''      Content-Length: 0
'''
    totag = ';tag=[pid]SIPpTag01[call_number]' if tag else ''
    return f'''  <send>
    <![CDATA[
      SIP/2.0 {code} {reason}
      [last_Via:]
      [last_Record-Route:]
      [last_From:]
      {to}{totag}
      [last_Call-ID:]
      {cseq}
      Contact: <sip:200@[local_ip]:[local_port];transport=[transport]>
{body}
    ]]>
  </send>
'''

def answer():
    return (recv_invite() + reply(180, 'Ringing') +
            '  <pause milliseconds="200"/>\n' +
            reply(200, 'OK', SDP.format(ver=1, dir='sendrecv')).replace('<send>', '<send retrans="500">') +
            '  <recv request="ACK" crlf="true"/>\n')

def plain_reply(code, reason):
    # answer to an in-dialog request (To already carries our tag)
    return f'''  <send>
    <![CDATA[
      SIP/2.0 {code} {reason}
      [last_Via:]
      [last_From:]
      [last_To:]
      [last_Call-ID:]
      [last_CSeq:]
      Content-Length: 0

    ]]>
  </send>
'''

def request(method, seq, extra='', body=None, ctype=None):
    b = f'''      Content-Type: {ctype}
      Content-Length: [len]

      {body}''' if body else '''      Content-Length: 0
'''
    return f'''  <send retrans="500">
    <![CDATA[
      {method} [next_url] SIP/2.0
      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]
      [routes]
      From: <sip:200@[local_ip]>;tag=[pid]SIPpTag01[call_number]
      To: [$remote]
      Call-ID: [call_id]
      CSeq: {seq} {method}
      Contact: <sip:200@[local_ip]:[local_port];transport=[transport]>
      Max-Forwards: 70
{extra}{b}
    ]]>
  </send>
'''

def recv_bye():
    return '  <recv request="BYE"/>\n' + plain_reply(200, 'OK')

def check(regexp, where='msg', name='x', absent=False):
    regexp = regexp.replace('<', '&lt;').replace('>', '&gt;')
    CHECKED.append(name)
    how = 'check_it_inverse="true"' if absent else 'check_it="true"'
    return f'      <ereg regexp="{regexp}" search_in="{where}" {how} assign_to="{name}"/>\n'

def reinvite(direction, answer_dir, ver):
    return (f'  <recv request="INVITE">\n    <action>\n{check("a=" + direction, "body", "d" + str(ver))}    </action>\n  </recv>\n' +
            plain_reply(200, 'OK').replace('      Content-Length: 0\n',
                f'      Contact: <sip:200@[local_ip]:[local_port];transport=[transport]>\n      Content-Type: application/sdp\n      Content-Length: [len]\n\n      {SDP.format(ver=ver, dir=answer_dir)}\n')
            .replace('<send>', '<send retrans="500">') +
            '  <recv request="ACK" crlf="true"/>\n')

def refer(checks):
    return (f'  <recv request="REFER">\n    <action>\n{checks}    </action>\n  </recv>\n' +
            plain_reply(202, 'Accepted') +
            request('NOTIFY', 1, '      Event: refer\n      Subscription-State: terminated;reason=noresource\n',
                    'SIP/2.0 200 OK', 'message/sipfrag;version=2.0') +
            '  <recv response="200"/>\n' +
            request('BYE', 2) + '  <recv response="200"/>\n')

# A 2xx to the INVITE whatever came since, from what the INVITE's receive stored.
INVITE_2XX = (reply(200, 'OK', SDP.format(ver=1, dir='sendrecv'), cseq='CSeq: [$seq] INVITE', to='To: [$to]')
              .replace('[last_Via:]', 'Via: [$via1]\n      Via: [$via2]')
              .replace('[last_Record-Route:]', 'Record-Route: [$rr1]\n      Record-Route: [$rr2]')
              .replace('[last_From:]', 'From: [$remote]').replace('[last_Call-ID:]', 'Call-ID: [call_id]'))

CHECKED = []
SCENARIOS = {
    'uas_answer_wait_bye.xml': ('Answer one call, wait for the caller to hang up.', answer() + recv_bye()),
    'uas_answer_send_bye.xml': ('Answer one call, hang up after half a second.',
                                answer() + '  <pause milliseconds="500"/>\n' + request('BYE', 1) + '  <recv response="200"/>\n'),
    'uas_busy.xml': ('Refuse one call with 486 Busy Here.',
                     recv_invite() + reply(486, 'Busy Here') + '  <recv request="ACK"/>\n'),
    'uas_ring_cancel.xml': ('Ring until the caller cancels: 200 to the CANCEL, 487 to the INVITE.',
                            recv_invite() + reply(180, 'Ringing') + '  <recv request="CANCEL"/>\n' +
                            reply(200, 'OK') +
                            reply(487, 'Request Terminated', cseq='CSeq: [last_cseq_number] INVITE') +
                            '  <recv request="ACK"/>\n'),
    'uas_answer_after_cancel.xml': (
        'Ring, take the CANCEL, answer anyway, and send that 2xx again after the BYE: each 2xx ACKed, the call ended by BYE.',
        # The proxy's CANCEL is its own hop: the 2xx repeat the INVITE's Vias, Record-Routes, To and CSeq.
        # (the proxy's and the caller's: two of each)
        recv_invite('      <ereg regexp=".*" search_in="hdr" header="Via:" assign_to="via1"/>\n'
                    '      <ereg regexp=".*" search_in="hdr" header="Via:" occurrence="2" assign_to="via2"/>\n'
                    '      <ereg regexp=".*" search_in="hdr" header="Record-Route:" assign_to="rr1"/>\n'
                    '      <ereg regexp=".*" search_in="hdr" header="Record-Route:" occurrence="2" assign_to="rr2"/>\n'
                    '      <ereg regexp=".*" search_in="hdr" header="To:" assign_to="to"/>\n'
                    '      <ereg regexp="[0-9]+" search_in="hdr" header="CSeq:" assign_to="seq"/>\n') +
        reply(180, 'Ringing') + '  <recv request="CANCEL"/>\n' + reply(200, 'OK') +
        INVITE_2XX + '  <recv request="ACK"/>\n  <recv request="BYE"/>\n' + plain_reply(200, 'OK') +
        INVITE_2XX + '  <recv request="ACK"/>\n'),
    'uas_hold.xml': ('Answer, then take a hold (sendonly) and an unhold (sendrecv) re-INVITE, then the BYE.',
                     answer() + reinvite('sendonly', 'recvonly', 2) + reinvite('sendrecv', 'sendrecv', 3) + recv_bye()),
    'uas_hold_491.xml': ('Answer, refuse the hold re-INVITE with 491 Request Pending, accept its retry, then the BYE.',
                         answer() + '  <recv request="INVITE"/>\n' +
                         plain_reply(491, 'Request Pending') + '  <recv request="ACK"/>\n' +
                         '  <!-- The proxy acknowledges the 491 hop by hop and may relay the agent\'s own ACK as well. -->\n'
                         '  <recv request="ACK" optional="true"/>\n' +
                         reinvite('sendonly', 'recvonly', 2) + recv_bye()),
    'uas_hold_488.xml': ('Answer, refuse the hold re-INVITE with 488 Not Acceptable Here, send a re-INVITE of our own '
                         '(which the agent must answer), then the BYE.',
                         answer() + '  <recv request="INVITE"/>\n' +
                         plain_reply(488, 'Not Acceptable Here') + '  <recv request="ACK"/>\n' +
                         request('INVITE', 1, body=SDP.format(ver=2, dir='sendrecv'), ctype='application/sdp') +
                         '  <recv request="ACK" optional="true"/>\n'
                         '  <recv response="100" optional="true"/>\n  <recv response="200"/>\n' +
                         request('ACK', 1).replace('<send retrans="500">', '<send>') + recv_bye()),
    'uas_refer_blind.xml': ('Answer, take a blind REFER to 103 with our Referred-By, report success by NOTIFY, hang up.',
                            answer() + refer(check(r'Refer-To: *<sip:103@[^?>]*>', 'msg', 'rt') +
                                             check(r'Referred-By: *<sip:101@', 'msg', 'rb') +
                                             check(r'Referred-By:.*Referred-By:', 'msg', 'rb2', absent=True))),
    'uas_refer_replaces.xml': ('Answer, take a REFER with Replaces and the extra header lines, NOTIFY, hang up.',
                               answer() + refer(
                                   check(r'Refer-To: *<sip:103@[^?>]*\?Replaces=cid%40host%3Bto-tag%3Dtt%3Bfrom-tag%3Dff>', 'msg', 'rt') +
                                   check(r'Referred-By: *<sip:200@voxline.local>', 'msg', 'rb') +
                                   check(r'Referred-By:.*Referred-By:', 'msg', 'rb2', absent=True))),
    'uas_refer_refused.xml': ('Answer, refuse the REFER with 603 Decline, hang up.',
                              answer() + '  <recv request="REFER"/>\n' + plain_reply(603, 'Decline') +
                              '  <pause milliseconds="300"/>\n' + request('BYE', 1) + '  <recv response="200"/>\n'),
    'uas_refer_silent.xml': ('Answer, accept the REFER, NOTIFY 100 Trying with a 2 s subscription, never finish it, hang up 4 s later.',
                             answer() + '  <recv request="REFER"/>\n' + plain_reply(202, 'Accepted') +
                             request('NOTIFY', 1, '      Event: refer\n      Subscription-State: active;expires=2\n',
                                     'SIP/2.0 100 Trying', 'message/sipfrag;version=2.0') +
                             '  <recv response="200"/>\n  <pause milliseconds="4000"/>\n' +
                             request('BYE', 2) + '  <recv response="200"/>\n'),
}

here = pathlib.Path(__file__).parent
for name, (doc, body) in SCENARIOS.items():
    if '[$remote]' not in body:  # SIPp refuses a variable that is set and never used
        body = body.replace(''' rrs="true">
    <action>
      <ereg regexp=".*" search_in="hdr" header="From:" assign_to="remote"/>
    </action>
  </recv>''', ' rrs="true"/>')
    used = [v for v in dict.fromkeys(CHECKED) if f'assign_to="{v}"' in body]
    if used:  # checked values are not used otherwise; SIPp wants every variable referenced
        body += f'  <Reference variables="{",".join(used)}"/>\n'
    (here / name).write_text(HEAD.format(doc=doc, name=name[:-4]) + body + TAIL, encoding='iso-8859-1')
