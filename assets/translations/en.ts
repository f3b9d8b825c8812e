<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>voxline</name>
    <message>
        <source> (It's you)</source>
        <translation> (It's you)</translation>
    </message>
    <message>
        <source> and </source>
        <translation> and </translation>
    </message>
    <message numerus="yes">
        <source>%n calls</source>
        <translation><numerusform>%n call</numerusform><numerusform>%n calls</numerusform></translation>
    </message>
    <message>
        <source>. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>. To use your custom STUN-server with max priority, enter its address in the field.</translation>
    </message>
    <message>
        <source>1d</source>
        <translation>1d</translation>
    </message>
    <message>
        <source>1h</source>
        <translation>1h</translation>
    </message>
    <message>
        <source>A message of blanks only is not sent</source>
        <translation>A message of blanks only is not sent</translation>
    </message>
    <message>
        <source>A replacement registration server is in use</source>
        <translation>A replacement registration server is in use</translation>
    </message>
    <message>
        <source>ANSWERED</source>
        <translation>ANSWERED</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Accompanying message</source>
        <translation>Accompanying message</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Write what {toManagerFio} should know about this dialog.</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Add new email</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Add new messenger</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Add new number</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Add to
existing</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>All sessions</source>
        <translation>All sessions</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>All sessions for period</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>An error has occurred, please try again or contact </translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>An error occurred while changing one of the audio devices</translation>
    </message>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>An error occurred while retrieving data. Please reload your data using the button below.</translation>
    </message>
    <message>
        <source>Application settings</source>
        <translation>Application settings</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Application window settings</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Apply changes now</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Are you sure you want to end the conversation?</translation>
    </message>
    <message>
        <source>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</source>
        <translation>Audio and video codecs (libavcodec, libavformat, libavutil, libswresample, libswscale)</translation>
    </message>
    <message>
        <source>Audio devices are available again</source>
        <translation>Audio devices are available again</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Audio files</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Audio input device</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Audio output device</translation>
    </message>
    <message>
        <source>Authentication failure</source>
        <translation>Authentication failure</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Authentication in progress</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>BUSY</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Bulgarian</translation>
    </message>
    <message>
        <source>By continuing, you accept the</source>
        <translation>By continuing, you accept the</translation>
    </message>
    <message>
        <source>C++ common libraries used by the WebRTC library</source>
        <translation>C++ common libraries used by the WebRTC library</translation>
    </message>
    <message>
        <source>C++ wrapper of SQLite</source>
        <translation>C++ wrapper of SQLite</translation>
    </message>
    <message>
        <source>C++20 coroutines for Qt</source>
        <translation>C++20 coroutines for Qt</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Cache size</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Call History</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Call control</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Call history settings</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Calling</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Campaign</translation>
    </message>
    <message>
        <source>Can't be blank</source>
        <translation>Can't be blank</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>Clients</source>
        <translation>Clients</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Clients on site</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Close dialog</source>
        <translation>Close dialog</translation>
    </message>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</translation>
    </message>
    <message>
        <source>Compression library (animated stickers)</source>
        <translation>Compression library (animated stickers)</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Connection receive timeout</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Connection request timeout</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Contact Info</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Contact book</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Contact copied to clipboard</translation>
    </message>
    <message>
        <source>Contact has no number</source>
        <translation>Contact has no number</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Could not load vantix info</source>
        <translation>Could not load vantix info</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Create 
contact</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Create contact</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Create new
contact</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Create new contact</translation>
    </message>
    <message>
        <source>Cryptography and TLS</source>
        <translation>Cryptography and TLS</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Data successfully sent</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Days period</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Dear Manager</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete contact?</source>
        <translation>Delete contact?</translation>
    </message>
    <message>
        <source>Delete symbol</source>
        <translation>Delete symbol</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Departments</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Dialer</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Dialer call</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Dialing duration in seconds</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>DnD</source>
        <translation>DnD</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>Do not disturb 1h</source>
        <translation>Do not disturb 1h</translation>
    </message>
    <message>
        <source>Do not disturb all day</source>
        <translation>Do not disturb all day</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Drop files here</source>
        <translation>Drop files here</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>EXTERNAL SIP</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Edit 
contact</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Email copied to clipboard</translation>
    </message>
    <message>
        <source>Embedded SQL database engine</source>
        <translation>Embedded SQL database engine</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Enable push notification</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Enter email address</translation>
    </message>
    <message>
        <source>Enter full recipient's number</source>
        <translation>Enter full recipient's number</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Enter messenger data</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Enter name</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Enter phone number</translation>
    </message>
    <message>
        <source>Enter recipient's number</source>
        <translation>Enter recipient's number</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Enter the text</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Error due to a conflict</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Error opening file</translation>
    </message>
    <message>
        <source>Everyone is resting.</source>
        <translation>Everyone is resting.</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Ext. number</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Failed to connect to the dialog, please try again</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Failed to load CRM data</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Failed to load templates</translation>
    </message>
    <message>
        <source>Failed to open file</source>
        <translation>Failed to open file {name}</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Failed to send message</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>File already loaded or timed out</translation>
    </message>
    <message>
        <source>File is no longer available</source>
        <translation>File is no longer available</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>File is too big</translation>
    </message>
    <message>
        <source>File is too large</source>
        <translation>File {name} is too large (up to {size})</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>File size limits apply</translation>
    </message>
    <message>
        <source>Files count limit exceeded</source>
        <translation>You can select up to {limit} files</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Finish the call before starting to listen to a new one</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Forgot your password?</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Format error occurred</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>GLib, GObject and GIO</source>
        <translation>GLib, GObject and GIO</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Gallery</translation>
    </message>
    <message>
        <source>Google sign-in is not set up in this installation</source>
        <translation>Google sign-in is not set up in this installation</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Hangup call</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Information to be displayed in Zavotel Vantix</source>
        <translation>Information to be displayed in Zavotel Vantix</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Internal Server Error</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Invalid SSL certificate</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Invalid format</translation>
    </message>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Invalid sender or recipient number. Please try again or contact </translation>
    </message>
    <message>
        <source>JPEG image codec</source>
        <translation>JPEG image codec</translation>
    </message>
    <message>
        <source>JSON for modern C++</source>
        <translation>JSON for modern C++</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Last page not available</source>
        <translation>Last page not available</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Learn more</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Leave feedback</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Less than a day ago</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Less than an hour ago</translation>
    </message>
    <message>
        <source>Less than minute ago</source>
        <translation>Less than a minute ago</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Less than a week ago</translation>
    </message>
    <message>
        <source>Licenses</source>
        <translation>Licenses</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Link copied to clipboard</translation>
    </message>
    <message>
        <source>Log file: </source>
        <translation>Log file: </translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Login and password are required</source>
        <translation>Login and password are required</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Maximum SMS message length reached.</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Maximum number of calls per period</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Media settings</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Messenger File limits</source>
        <translation>{title} file limits</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Messengers</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Missed calls</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>My calls</source>
        <translation>My calls</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>NO ANSWER</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>New 
call</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>New requests</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Newer version is available</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Next call</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Next call in: </translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>No Recents</translation>
    </message>
    <message>
        <source>No SIP login to authorise</source>
        <translation>No SIP login to authorise</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>No cached files</translation>
    </message>
    <message>
        <source>No data found for selected period</source>
        <translation>No data found for selected period</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>No department</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>No sip accounts</translation>
    </message>
    <message>
        <source>No vantix info</source>
        <translation>No Vantix info</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Not found request error occurred</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Not implement</translation>
    </message>
    <message>
        <source>Nothing found</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Notifications and sounds</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Notifications settings</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>On hold</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Oops! Something went wrong while saving the settings</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Other files</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>PHONE</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Password is empty</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Password too long</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Password too short</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Pause power dialer</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Pick up call</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Please fill phone number</source>
        <translation>Please fill phone number</translation>
    </message>
    <message>
        <source>Please provide correct account</source>
        <translation>Please provide correct account</translation>
    </message>
    <message>
        <source>Please select an output file:</source>
        <translation>Please select an output file:</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - paused</translation>
    </message>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - waiting...</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Power Dialer settings</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Provide custom STUN server like </source>
        <translation>Provide custom STUN server like </translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Provide custom registration server</translation>
    </message>
    <message>
        <source>Qt 6 SVG rendering</source>
        <translation>Qt 6 SVG rendering</translation>
    </message>
    <message>
        <source>Qt 6 WebSocket client</source>
        <translation>Qt 6 WebSocket client</translation>
    </message>
    <message>
        <source>Qt 6 audio playback</source>
        <translation>Qt 6 audio playback</translation>
    </message>
    <message>
        <source>Qt 6 base: core, GUI, network, D-Bus</source>
        <translation>Qt 6 base: core, GUI, network, D-Bus</translation>
    </message>
    <message>
        <source>Qt 6 declarative: QML, Quick, Quick Controls</source>
        <translation>Qt 6 declarative: QML, Quick, Quick Controls</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Referrer</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Registration server is too long</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Registration server is too short</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Registration server is wrong format</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Reject incoming calls while active Power Dialer</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Reject incoming calls while active conversation</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Remove contact</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Request Cancelled</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Request contact details</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Request phone number</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Response templates</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Ringtone file</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Ringtone volume</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>SIP account name / Email</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN server</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>STUN server is too long</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>STUN server is too short</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>STUN server is wrong format</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Save contact</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Secret storage through the Secret Service</source>
        <translation>Secret storage through the Secret Service</translation>
    </message>
    <message>
        <source>Section "Summary"</source>
        <translation>Section "Summary"</translation>
    </message>
    <message>
        <source>Secure RTP for call media</source>
        <translation>Secure RTP for call media</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Select SIP account:</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Select action</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Select contact</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Select up to {limit} files (images up to {imageSize}, other files up to {fileSize})</translation>
    </message>
    <message>
        <source>Select files viber</source>
        <translation>Select up to {limit} files (images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize})</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Send SMS from number:</source>
        <translation>Send SMS from number:</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Send client data to CRM</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Send timeout in connection with API server</translation>
    </message>
    <message>
        <source>Serialization library used by the WebRTC library</source>
        <translation>Serialization library used by the WebRTC library</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Service unavailable</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Sessions per period</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Settings saved successfully</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>Show more</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Sign in with</translation>
    </message>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Some files are too large and will not be sent</translation>
    </message>
    <message>
        <source>Sound-server devices and streams</source>
        <translation>Sound-server devices and streams</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Start power dialer</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Take a dialog</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Templates</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</source>
        <translation>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Zavotel Voxline section</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Temporary data will be deleted. This will not affect your personal files or settings</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Term in days</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Terms of Offer</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>The C library</source>
        <translation>The C library</translation>
    </message>
    <message>
        <source>The C++ standard library and GCC support library</source>
        <translation>The C++ standard library and GCC support library</translation>
    </message>
    <message>
        <source>The GL vendor-neutral dispatch library (OpenGL, GLX)</source>
        <translation>The GL vendor-neutral dispatch library (OpenGL, GLX)</translation>
    </message>
    <message>
        <source>The Opus audio codec</source>
        <translation>The Opus audio codec</translation>
    </message>
    <message>
        <source>The SIP login does not belong to the user</source>
        <translation>The SIP login does not belong to the user</translation>
    </message>
    <message>
        <source>The answer holds more entries than the application can show</source>
        <translation>The answer holds more entries than the application can show</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>The application is outdated. Update it to the latest version to continue using it</translation>
    </message>
    <message>
        <source>The call could not be placed: no connection to the telephony server</source>
        <translation>The call could not be placed: no connection to the telephony server</translation>
    </message>
    <message>
        <source>The chat is already closed</source>
        <translation>The chat is already closed</translation>
    </message>
    <message>
        <source>The chosen file cannot be read</source>
        <translation>The chosen file cannot be read</translation>
    </message>
    <message>
        <source>The chosen file could not be copied</source>
        <translation>The chosen file could not be copied</translation>
    </message>
    <message>
        <source>The chosen file does not exist</source>
        <translation>The chosen file does not exist</translation>
    </message>
    <message>
        <source>The contact could not be saved: %1</source>
        <translation>The contact could not be saved: %1</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>The contact request has been successfully sent</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are </source>
        <translation>The default STUN-server addresses are </translation>
    </message>
    <message>
        <source>The dialog could not be closed</source>
        <translation>The dialog could not be closed</translation>
    </message>
    <message>
        <source>The dialog could not be transferred</source>
        <translation>The dialog could not be transferred</translation>
    </message>
    <message>
        <source>The dialog could not be transferred: the employee or the dialog was not found. Please contact </source>
        <translation>The dialog could not be transferred: the employee or the dialog was not found. Please contact </translation>
    </message>
    <message>
        <source>The dialog was not closed. Please try again.</source>
        <translation>The dialog was not closed. Please try again.</translation>
    </message>
    <message>
        <source>The dialog was not transferred. Please try again.</source>
        <translation>The dialog was not transferred. Please try again.</translation>
    </message>
    <message>
        <source>The files were not sent. Please attach them again.</source>
        <translation>The files were not sent. Please attach them again.</translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>The limit for sending SMS messages from this number has been reached. Please contact </translation>
    </message>
    <message>
        <source>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</source>
        <translation>The list of clients is empty. Add the client to your Zavotel project or contact the administrator.</translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </translation>
    </message>
    <message>
        <source>The ringtone folder cannot be created</source>
        <translation>The ringtone folder cannot be created</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>The speakers or microphone are not detected or are not working</translation>
    </message>
    <message>
        <source>The system keyring did not answer: what you change in this run is not kept after the application closes.</source>
        <translation>The system keyring did not answer: what you change in this run is not kept after the application closes.</translation>
    </message>
    <message>
        <source>The transfer did not go through; the calls stay as they were</source>
        <translation>The transfer did not go through; the calls stay as they were</translation>
    </message>
    <message>
        <source>The number does not exist</source>
        <translation>The number does not exist</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</source>
        <translation>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Zavotel account or contact the project administrator.</translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>There is a newer version available for downloading</translation>
    </message>
    <message>
        <source>There is no dialog to transfer</source>
        <translation>There is no dialog to transfer</translation>
    </message>
    <message>
        <source>There is no missed calls that require your attention. You’re working great.</source>
        <translation>There is no missed calls that require your attention. You’re working great.</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>This call list is empty. Make or receive first call.</translation>
    </message>
    <message>
        <source>This chat cannot transfer dialogs</source>
        <translation>This chat cannot transfer dialogs</translation>
    </message>
    <message>
        <source>This is not text message</source>
        <translation>This is not text message</translation>
    </message>
    <message>
        <source>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</source>
        <translation>This list of departments is empty. Add the department to your Zavotel project or contact the administrator.</translation>
    </message>
    <message>
        <source>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</source>
        <translation>This list of employees is empty. Add the employee to your Zavotel project or contact the administrator.</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Timeout between calls in seconds</translation>
    </message>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </source>
        <translation>To get started with Zavotel Parlen — activate at least one integration with the messenger in the Integrations section of Zavotel: </translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Too many requests</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Top 5 pages for period</translation>
    </message>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Top 5 visited pages</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Transfer call</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Transfer dialog</translation>
    </message>
    <message>
        <source>Transfer to</source>
        <translation>Transfer to</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Type phone number</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>UNKNOWN</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukrainian</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Unable to establish connection with PBX servers</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Unable to process the data</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Unauthorized request error occurred</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Unexpected error occurred</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Unknown SIP login</source>
        <translation>Unknown SIP login</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Unsupported file format</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Update required!</translation>
    </message>
    <message>
        <source>Update your application</source>
        <translation>Update your application</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>User registration server</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Username contains invalid characters</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Username is empty</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Username too long</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Username too short</translation>
    </message>
    <message>
        <source>VP8 and VP9 codecs of the WebRTC library</source>
        <translation>VP8 and VP9 codecs of the WebRTC library</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Value is too short</translation>
    </message>
    <message>
        <source>Vantix</source>
        <translation>Vantix</translation>
    </message>
    <message>
        <source>Vantix
info</source>
        <translation>Vantix
info</translation>
    </message>
    <message>
        <source>Vantix info</source>
        <translation>Vantix info</translation>
    </message>
    <message>
        <source>Vantix is
empty</source>
        <translation>Vantix is
empty</translation>
    </message>
    <message>
        <source>Vantix is empty</source>
        <translation>Vantix is empty</translation>
    </message>
    <message>
        <source>Vantix settings</source>
        <translation>Vantix settings</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Version copied to clipboard</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Visits</source>
        <translation>Visits</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>VoIP settings</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Volume settings</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>We are trying to connect, please check your connection</translation>
    </message>
    <message>
        <source>WebRTC media engine: peer connections, echo cancellation, Opus</source>
        <translation>WebRTC media engine: peer connections, echo cancellation, Opus</translation>
    </message>
    <message>
        <source>Write a message...</source>
        <translation>Write a message...</translation>
    </message>
    <message>
        <source>Write message</source>
        <translation>Write message</translation>
    </message>
    <message>
        <source>Wrong login or password</source>
        <translation>Wrong login or password</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>You are back to online status now</source>
        <translation>You are back to online status now</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>You are in Do Not Disturb mode</translation>
    </message>
    <message>
        <source>You can add up to %1 emails to the contact</source>
        <translation>You can add up to %1 emails to the contact</translation>
    </message>
    <message>
        <source>You can add up to %1 messenger links to the contact</source>
        <translation>You can add up to %1 messenger links to the contact</translation>
    </message>
    <message>
        <source>You can add up to %1 numbers to the contact</source>
        <translation>You can add up to %1 numbers to the contact</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>You can request data deletion via email at</translation>
    </message>
    <message>
        <source>You have a message from </source>
        <translation>You have a message from </translation>
    </message>
    <message>
        <source>You have a new dialog in queue</source>
        <translation>You have a new dialog in queue</translation>
    </message>
    <message>
        <source>You have an incoming call</source>
        <translation>You have an incoming call</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
    <message>
        <source>You: </source>
        <translation>You: </translation>
    </message>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Your SIP account is logged in from another device. If it wasn’t you, contact </translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Your audio output device changed to</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Your microphone changed to</translation>
    </message>
    <message>
        <source>Your previous status is restored</source>
        <translation>Your previous status is restored</translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Your user has been removed from the current project. Please contact </translation>
    </message>
    <message>
        <source>and</source>
        <translation>and</translation>
    </message>
    <message>
        <source>by link</source>
        <translation>by link</translation>
    </message>
    <message>
        <source>calls waiting</source>
        <translation>calls waiting</translation>
    </message>
    <message>
        <source>coming_soon</source>
        <translation>Coming soon</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>desktop</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>You have no open dialogs</translation>
    </message>
    <message>
        <source>file</source>
        <translation>File</translation>
    </message>
    <message numerus="yes">
        <source>for %n days</source>
        <translation><numerusform>for %n day</numerusform><numerusform>for %n days</numerusform></translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>home</source>
        <translation>home</translation>
    </message>
    <message>
        <source>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</source>
        <translation>libX11 and the X extension libraries (Xcomposite, Xdamage, Xext, Xfixes, Xrandr, Xrender, Xtst)</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>mobile</source>
        <translation>mobile</translation>
    </message>
    <message>
        <source>personal</source>
        <translation>personal</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>support</source>
        <translation>support</translation>
    </message>
    <message>
        <source>support.</source>
        <translation>support.</translation>
    </message>
    <message>
        <source>tablet</source>
        <translation>tablet</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>the default ringtone will be used</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>to:</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>up to</translation>
    </message>
    <message>
        <source>work</source>
        <translation>work</translation>
    </message>
</context>
</TS>
